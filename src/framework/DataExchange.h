#pragma once
// Data exchange and validation between a dialog's controls and its values. Numbers are parsed
// and formatted in the C locale, doubles with "%.15g". Saving stops at the first bad field: the
// standard message is shown, the focus goes to that field and its text is selected; every later
// exchange of the same pass does nothing.
//
// One validation box at a time: while the box of a failed field is open (its focus change can
// set off another kill-focus exchange), a further failure is recorded as a failure but shows no
// box and moves no focus.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace fw {

class Dialog;

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool save);

    bool saving() const { return save_; }
    bool failed() const { return failed_; }
    int failedControl() const { return failedId_; }

    // Text; with maxChars >= 0 a longer text is refused on save, and the edit is limited on load.
    void text(int id, std::string& value, int maxChars = -1);
    void integer(int id, int& value);
    void integer(int id, int& value, int min, int max);
    void unsignedInt(int id, unsigned& value);
    void unsignedInt(int id, unsigned& value, unsigned min, unsigned max);
    void number(int id, double& value);
    void number(int id, double& value, double min, double max);
    // Check box: 0 clear, 1 checked.
    void check(int id, int& value);
    // Index of the selection of a list or combo box, -1 for none.
    void listIndex(int id, int& index);
    // Index of the checked button among `ids`, -1 for none.
    void radio(const std::vector<int>& ids, int& index);

    // Reports a bad field with `message` (for checks of the dialog's own).
    void fail(int id, const std::string& message);
    // Runs before the message of the first bad field (a sheet brings the field's page to the
    // front, so that the message and the focus land where the user sees them).
    void beforeFailureMessage(std::function<void(int id)> action) { beforeMessage_ = std::move(action); }

private:
    Dialog& dialog_;
    bool save_;
    bool failed_ = false;
    int failedId_ = 0;
    std::function<void(int)> beforeMessage_;
};

// True while the box of a failed field is open.
bool validationBoxPending();

// Parsing and formatting as the exchange does it (C locale, surrounding blanks allowed).
bool parseInt(const std::string& text, int& value);
bool parseUnsigned(const std::string& text, unsigned& value);
bool parseDouble(const std::string& text, double& value);
std::string formatDouble(double value);   // "%.15g"

// The standard messages.
std::string msgEnterInteger();
std::string msgEnterPositiveInteger();
std::string msgEnterNumber();
std::string msgIntegerBetween(long long min, long long max);
std::string msgNumberBetween(double min, double max);
std::string msgMaxChars(int maxChars);

}  // namespace fw
