/*
 * Checks fw::DataExchange through a dialog whose doDataExchange calls a lambda that each test
 * sets. updateData(false) writes variables into the controls. updateData(true) reads them back and
 * validates them, stopping at the first bad field: it shows a warning, focuses that field and
 * selects its text. Further tests cover number formatting and parsing under a comma-decimal
 * locale, text limits, check/list/radio indices, and when change and selection notifications fire.
 */
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "support/CommaLocale.h"
#include "support/GTestRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <clocale>
#include <memory>
#include <functional>

namespace {

// Control ids for the controls the dialog adds; the radio ids used later are added separately.
enum Field { FirstEdit = 1001, SecondEdit = 1002, Notes = 1003, List = 1004, Combo = 1005, Check = 1006 };

// A dialog whose exchange is given by the test.
struct ExchangeDialog : fw::Dialog {
    ExchangeDialog()
    {
        setTemplateSize(200, 100);
        addEdit(FirstEdit, 7, 7, 60, 14);
        addEdit(SecondEdit, 7, 27, 60, 14);
        addMultiLineEdit(Notes, 7, 47, 100, 30);
        addListBox(List, 120, 7, 60, 40);
        addComboBox(Combo, 120, 50, 60, 14);
        addCheckBox(Check, "&Check", 120, 70, 60, 10);
    }
    void doDataExchange(fw::DataExchange& dx) override { exchange(dx); }
    // By default the exchange does nothing; each test assigns its own before calling updateData.
    std::function<void(fw::DataExchange&)> exchange = [](fw::DataExchange&) {};
    QLineEdit* edit(int id) { return controlAs<QLineEdit>(id); }
};

// One refused entry: kind picks the exchange call, text is typed into FirstEdit, and message is
// the warning expected for it.
struct BadEntry {
    const char* kind;
    std::string text;
    std::string message;
};

}  // namespace

TEST(DataExchange, EachBadEntryShowsItsMessageFocusesTheFieldAndSelectsItsText)
{
    // Among the refused entries: "99999999999" overflows an int, "-3" is refused by the unsigned
    // reader, "inf" and "1,5" are not numbers, and each range case falls just outside its limits,
    // such as 101 above 100 and 0 below 1.
    const BadEntry cases[] = {
        {"int", "12a", "Please enter an integer."},
        {"int", "", "Please enter an integer."},
        {"int", "99999999999", "Please enter an integer."},
        {"int", "1.5", "Please enter an integer."},
        {"unsigned", "-3", "Please enter a positive integer."},
        {"unsigned", "x", "Please enter a positive integer."},
        {"double", "1,5", "Please enter a number."},
        {"double", "inf", "Please enter a number."},
        {"double", "", "Please enter a number."},
        {"int range", "101", "Please enter an integer between -5 and 100."},
        {"int range", "-6", "Please enter an integer between -5 and 100."},
        {"unsigned range", "0", "Please enter an integer between 1 and 16."},
        {"double range", "2.25", "Please enter a number between 0.25 and 2."},
    };
    // The same under a comma-decimal locale: "1,5" is no number there either.
    for (const bool comma : {false, true})
    for (const BadEntry& c : cases) {
        // A CommaLocale is made only in the second pass, and a fresh one for each case.
        std::unique_ptr<qvtest::CommaLocale> locale;
        if (comma)
            locale = std::make_unique<qvtest::CommaLocale>();
        SCOPED_TRACE(std::string(c.kind) + " \"" + c.text + "\"" + (comma ? " (comma locale)" : ""));
        ExchangeDialog d;
        int i = 7;
        unsigned u = 7;
        double x = 7;
        std::string kind = c.kind;
        d.exchange = [&](fw::DataExchange& dx) {
            std::string dummy = "ok";
            dx.text(SecondEdit, dummy);   // a good field before the bad one
            if (kind == "int") dx.integer(FirstEdit, i);
            if (kind == "unsigned") dx.unsignedInt(FirstEdit, u);
            if (kind == "double") dx.number(FirstEdit, x);
            if (kind == "int range") dx.integer(FirstEdit, i, -5, 100);
            if (kind == "unsigned range") dx.unsignedInt(FirstEdit, u, 1, 16);
            if (kind == "double range") dx.number(FirstEdit, x, 0.25, 2.0);
            dx.integer(SecondEdit, i);    // "ok" is bad too, but the pass stopped before it
        };
        d.edit(FirstEdit)->setText(QString::fromStdString(c.text));
        // The recorder expects exactly this warning text, with the warning icon and an Ok button.
        fw::testing::GTestMessageRecorder rec;
        rec.expect(c.message, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
        // The failed read returns false, puts focus on FirstEdit and selects its whole text so it
        // can be typed over.
        EXPECT_FALSE(d.updateData(true));
        EXPECT_EQ(d.focusWidget(), d.edit(FirstEdit));
        EXPECT_EQ(d.edit(FirstEdit)->selectedText().toStdString(), c.text);
    }
}

TEST(DataExchange, GoodEntriesAreReadInTheCLocaleAndDoublesWrittenWithFifteenDigits)
{
    const qvtest::CommaLocale comma;   // numbers are C-locale numbers all the same
    ExchangeDialog d;
    double x = 1.0 / 3.0;
    int i = -42;
    d.exchange = [&](fw::DataExchange& dx) {
        dx.number(FirstEdit, x);
        dx.integer(SecondEdit, i);
    };
    d.updateData(false);
    // 1/3 is written with 15 significant digits. The table below shows the same rule, using
    // exponent form for large values, e.g. 123456789012345678 becomes 1.23456789012346e+17.
    EXPECT_EQ(d.itemText(FirstEdit), "0.333333333333333");
    EXPECT_EQ(d.itemText(SecondEdit), "-42");
    // Blanks around the number and a leading plus sign are accepted when reading.
    d.edit(FirstEdit)->setText(" 2.5e-3 ");
    d.edit(SecondEdit)->setText("+17");
    fw::testing::GTestMessageRecorder rec;
    EXPECT_TRUE(d.updateData(true));
    EXPECT_EQ(x, 2.5e-3);
    EXPECT_EQ(i, 17);
    const std::pair<double, const char*> formats[] = {{0.1, "0.1"}, {1e20, "1e+20"}, {10.0, "10"},
                                                      {123456789012345678.0, "1.23456789012346e+17"},
                                                      {-0.000125, "-0.000125"}};
    for (const auto& [value, text] : formats)
        EXPECT_EQ(fw::formatDouble(value), text);
}

TEST(DataExchange, TextLongerThanItsLimitIsRefused)
{
    ExchangeDialog d;
    std::string notes = "12345";
    // The limit of 4 applies when reading: "12345" is written into the multi-line edit, then
    // refused with the limit's message, with its whole text selected. Once "1234" is written back,
    // the read succeeds.
    d.exchange = [&](fw::DataExchange& dx) { dx.text(Notes, notes, 4); };
    d.updateData(false);
    fw::testing::GTestMessageRecorder rec;
    rec.expect("Please enter no more than 4 characters.");
    EXPECT_FALSE(d.updateData(true));
    EXPECT_EQ(d.focusWidget(), d.control(Notes));
    EXPECT_EQ(d.controlAs<QPlainTextEdit>(Notes)->textCursor().selectedText(), "12345");
    notes = "1234";
    d.updateData(false);
    EXPECT_TRUE(d.updateData(true));
    // A single-line edit is limited while typing.
    std::string user = "abc";
    // For a single-line edit the write pass also sets maxLength from the limit.
    d.exchange = [&](fw::DataExchange& dx) { dx.text(FirstEdit, user, 100); };
    d.updateData(false);
    EXPECT_EQ(d.edit(FirstEdit)->maxLength(), 100);
}

TEST(DataExchange, ChecksListsAndRadioGroupsExchangeTheirIndex)
{
    ExchangeDialog d;
    d.addRadio(1138, "8", 7, 80, 40, 10, true);
    d.addRadio(1139, "16", 50, 80, 40, 10);
    d.addRadio(1140, "24", 90, 80, 40, 10);
    auto* list = d.controlAs<QListWidget>(List);
    list->addItems({"a", "b", "c"});
    // check is an int, 0 or 1. The list and the radio group exchange a zero-based index: radio = 1
    // checks 1139, checking 1140 reads back as 2, and -1 clears all three.
    int check = 1, index = 2, radio = 1;
    d.exchange = [&](fw::DataExchange& dx) {
        dx.check(Check, check);
        dx.listIndex(List, index);
        dx.radio({1138, 1139, 1140}, radio);
    };
    d.updateData(false);
    EXPECT_TRUE(d.isItemChecked(Check));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(d.isItemChecked(1139));
    d.setItemChecked(Check, false);
    d.setListIndex(List, 0);
    d.setItemChecked(1140, true);
    EXPECT_TRUE(d.updateData(true));
    EXPECT_EQ(check, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(radio, 2);
    radio = -1;
    d.updateData(false);
    EXPECT_FALSE(d.isItemChecked(1138) || d.isItemChecked(1139) || d.isItemChecked(1140));
}

TEST(DataExchange, ChangeNotificationsComeForNewTextOnlyAndSelectionNotificationsForUsersOnly)
{
    ExchangeDialog d;
    int firstChanges = 0, notesChanges = 0, listChoices = 0;
    // onChange fires only when the text actually changes, so setting the same text twice counts
    // once. onSelChange fires when the widget's current row changes, but not for setListIndex.
    d.onChange(FirstEdit, [&] { ++firstChanges; });
    d.onChange(Notes, [&] { ++notesChanges; });
    d.onSelChange(List, [&] { ++listChoices; });
    d.setItemText(FirstEdit, "10");
    d.setItemText(FirstEdit, "10");
    d.setItemText(Notes, "text");
    d.setItemText(Notes, "text");
    EXPECT_EQ(firstChanges, 1);
    EXPECT_EQ(notesChanges, 1);
    auto* list = d.controlAs<QListWidget>(List);
    list->addItems({"a", "b", "c"});
    listChoices = 0;   // filling the list is no choice
    d.setListIndex(List, 1);
    EXPECT_EQ(listChoices, 0);
    list->setCurrentRow(2);   // what a click or arrow key does
    EXPECT_EQ(listChoices, 1);
}

TEST(DataExchange, ParsersAcceptBlanksAndSignsAndRefuseTheRest)
{
    int i = 0;
    // Blanks and a tab around the number are accepted, and INT_MIN parses. One past INT_MAX, hex,
    // one past UINT_MAX, "nan" and the out-of-range 1e999 are all refused.
    EXPECT_TRUE(fw::parseInt("  -2147483648\t", i));
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int and
    // would not give an int.
    EXPECT_EQ(i, -2147483647 - 1);
    EXPECT_FALSE(fw::parseInt("2147483648", i));
    EXPECT_FALSE(fw::parseInt("0x10", i));
    unsigned u = 0;
    EXPECT_TRUE(fw::parseUnsigned("4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(fw::parseUnsigned("4294967296", u));
    double x = 0;
    EXPECT_TRUE(fw::parseDouble(".5", x));
    EXPECT_EQ(x, 0.5);
    EXPECT_FALSE(fw::parseDouble("nan", x));
    EXPECT_FALSE(fw::parseDouble("1e999", x));
}
