/*
 * Two text validators bind an edit to a double or an int. OnChar filters typing through KeyPasses
 * and FilterKey. Validate reads the text and shows a German message box when there is no number,
 * or, for the int, when the number is out of range. TransferToWindow writes Format's text, and
 * TransferFromWindow reads it back into the bound variable. Both parse with std::from_chars, which
 * ignores the C locale, after NumberStart strips what that call rejects. Without an attached text
 * control, every check and transfer passes.
 */
#include "app/Validators.h"

#include <charconv>
#include <cmath>
#include <string>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/WindowReporter.h"
#include "yield/TextHelpers.h"

namespace {

// Blanks skipped and a leading "+" dropped, as the C library's scan does;
// from_chars takes neither.
std::string NumberStart(const wxString& text)
{
    // Non-ASCII characters stay as UTF-8 bytes, which from_chars then rejects.
    std::string s = text.ToStdString(wxConvUTF8);
    size_t i = 0;
    // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    // "+5" becomes "5", while "+-5" keeps its plus, so from_chars refuses it as the C scan would.
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-')
        ++i;
    return s.substr(i);
}

// Keys that edit rather than type: moving between controls, confirming,
// and the clipboard's Ctrl combinations.
bool IsEditingKey(int keyCode, bool controlDown)
{
    // Codes from WXK_START up are arrows, Home, End and other non-character keys; Ctrl lets the
    // clipboard's combinations through.
    return controlDown || keyCode == WXK_TAB || keyCode == WXK_RETURN || keyCode == WXK_DELETE ||
           keyCode == WXK_BACK || keyCode >= WXK_START;
}

bool ShowNumberMessage()
{
    ShowMessageBox(wxS("Bitte Zahl eingeben!"), wxS("Message"));
    return false;
}

wxTextCtrl* EditOf(wxValidator& validator)
{
    return dynamic_cast<wxTextCtrl*>(validator.GetWindow());
}

void FilterKey(wxKeyEvent& event, bool passes)
{
    if (passes) {
        // Skipping lets the character reach the control; returning without it swallows the key.
        event.Skip();
        return;
    }
    if (!wxValidator::IsSilent())
        wxBell();
}

} // namespace

// ---- DecimalValidator

DecimalValidator::DecimalValidator(double* value) : wxTextValidator(wxFILTER_NONE), value(value)
{
    Bind(wxEVT_CHAR, &DecimalValidator::OnChar, this);
}

DecimalValidator::~DecimalValidator() = default;

wxObject* DecimalValidator::Clone() const
{
    return new DecimalValidator(value);
}

wxString DecimalValidator::Format(double value)
{
    // In the manner of printf, 0.5 gives "0.5" and is shown as "0,5"; large values take an
    // exponent, which Read accepts back.
    wxString text = FormatDouble("%g", value);
    text.Replace(wxS("."), wxS(","));
    return text;
}

bool DecimalValidator::Read(const wxString& text, double* result)
{
    wxString pointed = text;
    pointed.Replace(wxS(","), wxS("."));
    const std::string s = NumberStart(pointed);
    // Parsed as float: "0,1" comes back as about 0.10000000149, and "1e39" overflows float, so it
    // is refused as out of range.
    float number = 0;
    // general accepts fixed and exponent forms, but neither hexadecimal nor a leading "+".
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number, std::chars_format::general);
    // Infinity and not-a-number would reach every chart and page.
    if (error != std::errc() || end == s.data() || !std::isfinite(number))
        return false;
    *result = number;
    return true;
}

bool DecimalValidator::KeyPasses(int keyCode, bool controlDown)
{
    // A second comma can be typed; "1,2,3" reads as 1.2, since parsing stops at the second mark.
    return (keyCode >= '0' && keyCode <= '9') || keyCode == '-' || keyCode == ',' ||
           IsEditingKey(keyCode, controlDown);
}

bool DecimalValidator::Validate(wxWindow*)
{
    wxTextCtrl* edit = EditOf(*this);
    double number;
    if (!edit || Read(edit->GetValue(), &number))
        return true;
    // The box is shown and false returned, so the dialog stays open.
    return ShowNumberMessage();
}

bool DecimalValidator::TransferToWindow()
{
    if (wxTextCtrl* edit = EditOf(*this))
        edit->SetValue(Format(*value));
    return true;
}

bool DecimalValidator::TransferFromWindow()
{
    wxTextCtrl* edit = EditOf(*this);
    if (!edit)
        return true;
    // On a failed read, *value keeps its previous number.
    return Read(edit->GetValue(), value);
}

void DecimalValidator::OnChar(wxKeyEvent& event)
{
    // With no window attached, every key passes.
    FilterKey(event, !GetWindow() || KeyPasses(event.GetKeyCode(), event.ControlDown()));
}

// ---- IntegerValidator

IntegerValidator::IntegerValidator(int* value, int low, int high)
    : wxTextValidator(wxFILTER_NONE), value(value), low(low), high(high)
{
    Bind(wxEVT_CHAR, &IntegerValidator::OnChar, this);
}

IntegerValidator::~IntegerValidator() = default;

wxObject* IntegerValidator::Clone() const
{
    return new IntegerValidator(value, low, high);
}

wxString IntegerValidator::Format(int value)
{
    return wxString::Format(wxS("%d"), value);
}

bool IntegerValidator::Read(const wxString& text, int* result)
{
    const std::string s = NumberStart(text);
    int number = 0;
    // Base 10 with an optional "-"; "3000000000" overflows int, so it is refused.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), number, 10);
    if (error != std::errc() || end == s.data())
        return false;
    *result = number;
    return true;
}

bool IntegerValidator::KeyPasses(int keyCode, bool controlDown)
{
    return (keyCode >= '0' && keyCode <= '9') || IsEditingKey(keyCode, controlDown);
}

bool IntegerValidator::ReadInRange(int* result)
{
    wxTextCtrl* edit = EditOf(*this);
    int number;
    // Out of range leaves *result untouched; with low 1 and high 12, "13" fails.
    if (!edit || !Read(edit->GetValue(), &number) || number < low || number > high)
        return false;
    *result = number;
    return true;
}

bool IntegerValidator::Validate(wxWindow*)
{
    wxTextCtrl* edit = EditOf(*this);
    int number;
    if (!edit)
        return true;
    if (!Read(edit->GetValue(), &number))
        return ShowNumberMessage();
    // Both bounds are inclusive: with low 1 and high 12, "1" and "12" pass and "0" does not.
    if (number >= low && number <= high)
        return true;
    ShowMessageBox(wxString::Format(wxS("Bitte eine Zahl von %d bis %d eingeben!"), low, high), wxS("Message"));
    return false;
}

bool IntegerValidator::TransferToWindow()
{
    if (wxTextCtrl* edit = EditOf(*this))
        edit->SetValue(Format(*value));
    return true;
}

bool IntegerValidator::TransferFromWindow()
{
    // Unlike the decimal validator, an out-of-range number is refused here too, so *value is kept.
    return !EditOf(*this) || ReadInRange(value);
}

void IntegerValidator::OnChar(wxKeyEvent& event)
{
    FilterKey(event, !GetWindow() || KeyPasses(event.GetKeyCode(), event.ControlDown()));
}
