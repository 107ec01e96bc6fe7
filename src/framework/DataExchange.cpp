/*
 * Moves values between a dialog's controls and the caller's variables, one direction per
 * DataExchange object: load writes each value into its control, save reads the control, parses it
 * with the C-locale helpers here and checks any range. The first bad field goes to fail, which
 * sets failed_ so every later exchange on that object returns at once. fail also shows one warning
 * box, guarded by a program-wide flag that validationBoxPending exposes. The standard messages are
 * built by filling the %1 and %2 placeholders.
 */
#include "framework/DataExchange.h"

#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/MultiLineEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <charconv>
#include <cmath>

namespace fw {
namespace {

// The text without surrounding C-locale blanks, and without a leading '+'.
std::string_view core(const std::string& text, bool& negative)
{
    // Works on a view of the caller's string, so the result is valid only while text lives; the
    // six blanks are those isspace accepts in the C locale.
    std::string_view v(text);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!v.empty() && blank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blank(v.back()))
        v.remove_suffix(1);
    // negative is read before any '+' is dropped, and a '-' stays in the view because from_chars
    // takes a leading minus for signed types. Example: " -7 " gives "-7" with negative true.
    negative = !v.empty() && v.front() == '-';
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    return v;
}

std::string replaceArgs(std::string text, const std::string& a1, const std::string& a2 = {})
{
    // Only the first occurrence of key is replaced, and %1 is filled before %2 is looked for.
    auto put = [&text](const std::string& key, const std::string& value) {
        auto at = text.find(key);
        if (at != std::string::npos)
            text.replace(at, key.size(), value);
    };
    put("%1", a1);
    put("%2", a2);
    return text;
}
}  // namespace

bool parseInt(const std::string& text, int& value)
{
    bool negative = false;
    std::string_view v = core(text, negative);
    // Blank or empty text is refused rather than read as 0.
    if (v.empty())
        return false;
    int result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    // Trailing characters and values out of int's range both fail, and value is left untouched.
    // Example: "12x" stops at 'x', and "2147483648" sets result_out_of_range.
    if (ec != std::errc() || end != v.data() + v.size())
        return false;
    value = result;
    return true;
}

bool parseUnsigned(const std::string& text, unsigned& value)
{
    bool negative = false;
    std::string_view v = core(text, negative);
    // Any leading '-' is refused, so "-0" fails too.
    if (v.empty() || negative)
        return false;
    unsigned result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    if (ec != std::errc() || end != v.data() + v.size())
        return false;
    value = result;
    return true;
}

bool parseDouble(const std::string& text, double& value)
{
    bool negative = false;
    std::string_view v = core(text, negative);
    if (v.empty())
        return false;
    double result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which isfinite turns away. Example: " 2.5e3 " gives
    // 2500.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

std::string formatDouble(double value)
{
    char buf[64];
    // General format at precision 15 matches printf's %.15g: 0.1 gives "0.1" and 1e20 gives
    // "1e+20". On error the result is an empty string.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string msgEnterInteger() { return "Please enter an integer."; }
std::string msgEnterPositiveInteger() { return "Please enter a positive integer."; }
std::string msgEnterNumber() { return "Please enter a number."; }
// The long long parameters let the unsigned range check pass any unsigned bound without wrapping.
std::string msgIntegerBetween(long long min, long long max)
{
    return replaceArgs("Please enter an integer between %1 and %2.", std::to_string(min),
                       std::to_string(max));
}
std::string msgNumberBetween(double min, double max)
{
    return replaceArgs("Please enter a number between %1 and %2.", formatDouble(min), formatDouble(max));
}
std::string msgMaxChars(int maxChars)
{
    return replaceArgs("Please enter no more than %1 characters.", std::to_string(maxChars));
}

namespace {
bool& boxPending()
{
    // A single static flag, shared by every DataExchange object in every dialog.
    static bool pending = false;
    return pending;
}
}  // namespace

bool validationBoxPending() { return boxPending(); }

DataExchange::DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}

void DataExchange::fail(int id, const std::string& message)
{
    // Only the first failure of a pass is kept, and failedControl reports its id.
    if (failed_)
        return;
    failed_ = true;
    failedId_ = id;
    // A box is already open: the failure still stops the save, but no second box appears and the
    // focus does not move.
    if (boxPending())
        return;
    if (beforeMessage_)
        beforeMessage_(id);
    // Pending until the focus is back on the field: that move fires kill-focus handlers too.
    boxPending() = true;
    // The guard's destructor clears the flag on every way out of fail, after the focus move and
    // selection below.
    struct Clear {
        ~Clear() { boxPending() = false; }
    } clear;
    messageBox(message, MsgIcon::Warning, MsgButtons::Ok);
    QWidget* w = dialog_.control(id);
    if (!w)
        return;
    w->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the user type over the bad value; a combo box has text to
    // select only when it is editable.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
}

void DataExchange::text(int id, std::string& value, int maxChars)
{
    if (failed_)
        return;
    if (!save_) {
        // On load the length limit is put on the edit itself; other control types only get the
        // text.
        if (auto* e = qobject_cast<QLineEdit*>(dialog_.control(id)); e && maxChars >= 0)
            e->setMaxLength(maxChars);
        else if (auto* m = qobject_cast<MultiLineEdit*>(dialog_.control(id)); m && maxChars >= 0)
            m->setMaxLength(maxChars);
        dialog_.setItemText(id, value);
        return;
    }
    value = dialog_.itemText(id);
    // The limit counts QString (UTF-16) units, not bytes: "héllo" is 6 bytes but 5 units, so
    // maxChars 5 accepts it. value keeps the text even when it is refused.
    if (maxChars >= 0 && QString::fromStdString(value).size() > maxChars)
        fail(id, msgMaxChars(maxChars));
}

void DataExchange::integer(int id, int& value)
{
    if (failed_)
        return;
    if (!save_) {
        dialog_.setItemText(id, std::to_string(value));
        return;
    }
    if (!parseInt(dialog_.itemText(id), value))
        fail(id, msgEnterInteger());
}

void DataExchange::integer(int id, int& value, int min, int max)
{
    integer(id, value);
    // The range is checked only on save after a good parse, so value already holds the
    // out-of-range number. Example: "150" with 0..100 stores 150 and reports "between 0 and 100".
    if (save_ && !failed_ && (value < min || value > max))
        fail(id, msgIntegerBetween(min, max));
}

void DataExchange::unsignedInt(int id, unsigned& value)
{
    if (failed_)
        return;
    if (!save_) {
        dialog_.setItemText(id, std::to_string(value));
        return;
    }
    if (!parseUnsigned(dialog_.itemText(id), value))
        fail(id, msgEnterPositiveInteger());
}

void DataExchange::unsignedInt(int id, unsigned& value, unsigned min, unsigned max)
{
    unsignedInt(id, value);
    if (save_ && !failed_ && (value < min || value > max))
        fail(id, msgIntegerBetween(min, max));
}

void DataExchange::number(int id, double& value)
{
    if (failed_)
        return;
    if (!save_) {
        dialog_.setItemText(id, formatDouble(value));
        return;
    }
    if (!parseDouble(dialog_.itemText(id), value))
        fail(id, msgEnterNumber());
}

void DataExchange::number(int id, double& value, double min, double max)
{
    number(id, value);
    if (save_ && !failed_ && (value < min || value > max))
        fail(id, msgNumberBetween(min, max));
}

void DataExchange::check(int id, int& value)
{
    if (failed_)
        return;
    // Save writes exactly 0 or 1; load treats any nonzero value as checked.
    if (save_)
        value = dialog_.isItemChecked(id) ? 1 : 0;
    else
        dialog_.setItemChecked(id, value != 0);
}

void DataExchange::listIndex(int id, int& index)
{
    if (failed_)
        return;
    if (save_)
        index = dialog_.listIndex(id);
    else
        dialog_.setListIndex(id, index);
}

void DataExchange::radio(const std::vector<int>& ids, int& index)
{
    if (failed_)
        return;
    if (save_) {
        // If several buttons are checked, the last one in ids wins; empty ids or no checked button
        // gives -1.
        index = -1;
        for (size_t i = 0; i < ids.size(); ++i)
            if (dialog_.isItemChecked(ids[i]))
                index = static_cast<int>(i);
        return;
    }
    // An index outside the range of ids, such as -1, clears every button; ids without a button
    // control are skipped.
    for (size_t i = 0; i < ids.size(); ++i) {
        auto* b = qobject_cast<QAbstractButton*>(dialog_.control(ids[i]));
        if (!b)
            continue;
        bool on = static_cast<int>(i) == index;
        QButtonGroup* group = b->group();
        bool exclusive = group && group->exclusive();
        if (!on && exclusive)
            group->setExclusive(false);   // an exclusive group cannot clear its checked button
        b->setChecked(on);
        if (!on && exclusive)
            group->setExclusive(true);
    }
}

}  // namespace fw
