#pragma once
#include <climits>
#include <wx/valtext.h>

// Binds a numeric edit to a double: shown with a decimal comma, read back
// through single precision, only digits, "-" and "," typed.
class DecimalValidator : public wxTextValidator {
public:
    explicit DecimalValidator(double* value);
    ~DecimalValidator() override;

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    // "%g" with a decimal comma.
    static wxString Format(double value);
    // The leading number of text ("," or "." as the decimal mark, blanks
    // skipped, the rest ignored) as a float widened to double. False when
    // the text does not begin with a finite number.
    static bool Read(const wxString& text, double* result);
    // Whether a typed key reaches the edit.
    static bool KeyPasses(int keyCode, bool controlDown);

private:
    void OnChar(wxKeyEvent& event);

    double* value;
};

// Binds a numeric edit to an int: plain digits, only digits typed. A number
// outside low to high is refused like text without one.
class IntegerValidator : public wxTextValidator {
public:
    explicit IntegerValidator(int* value, int low = INT_MIN, int high = INT_MAX);
    ~IntegerValidator() override;

    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    static wxString Format(int value);
    // The leading integer of text (blanks skipped, an optional sign, the rest
    // ignored). False when the text does not begin with one that fits an int.
    static bool Read(const wxString& text, int* result);
    static bool KeyPasses(int keyCode, bool controlDown);

private:
    void OnChar(wxKeyEvent& event);
    // The edit's number, when it holds one within the range.
    bool ReadInRange(int* result);

    int* value;
    int low, high;
};
