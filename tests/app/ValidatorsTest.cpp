/*
 * Tests the decimal and integer validators: their static formatting, reading and key filtering,
 * then their behaviour when bound to text edits in a real dialog. Reading goes through single
 * precision, so values read back are compared as float casts. A failed validation shows a message
 * box, which ExpectMessage answers through wxTEST_DIALOG.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "SettingsDialogTesting.h"
#include "TestEnvironment.h"
#include "app/Validators.h"

namespace {

struct ShownCase {
    double value;
    const char* text;
};

TEST(DecimalValidatorTest, ShowsGFormatWithDecimalComma)
{
    // Format keeps six significant digits and uses a comma: 1234567 becomes "1,23457e+06" and
    // 0.00001 becomes "1e-05".
    const ShownCase cases[] = {
        {0.5, "0,5"},     {1234567, "1,23457e+06"}, {12, "12"},
        {-0.25, "-0,25"}, {0.00001, "1e-05"},       {2.75, "2,75"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalValidator::Format(c.value), U8(c.text)) << c.value;
}

struct ReadCase {
    const char* text;
    bool ok;
    double value;  // expected when ok
};

TEST(DecimalValidatorTest, ReadsTheLeadingNumberThroughSinglePrecision)
{
    // Comma and point both count as the separator. Reading stops at the first character that
    // cannot continue the number, so "1.234,5" gives 1.234f. Text without digits, nan, inf and
    // values beyond float range such as 1e50 are refused.
    const ReadCase cases[] = {
        {"1,5", true, 1.5},
        {"1.5", true, 1.5},
        {"12abc", true, 12},
        {" 12", true, 12},
        {"1.234,5", true, static_cast<double>(1.234f)},
        {"0,1", true, static_cast<double>(0.1f)},
        {"1,23457e+06", true, 1234570},
        {"-3,25", true, -3.25},
        {"+2", true, 2},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {",", false, 0},
        {"-", false, 0},
        // Not-a-number and infinity would reach the charts and pages.
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e50", false, 0},
    };
    for (const auto& c : cases) {
        // The -99 sentinel shows that a failed read leaves the output untouched.
        double value = -99;
        EXPECT_EQ(DecimalValidator::Read(U8(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
    // 0.1 read through a float becomes 0.100000001490116 as a double, yet six significant digits
    // format it back to "0,1".
    double tenth = 0;
    ASSERT_TRUE(DecimalValidator::Read(wxS("0,1"), &tenth));
    EXPECT_NE(tenth, 0.1);
    EXPECT_NEAR(tenth, 0.100000001490116, 1e-15);
    EXPECT_EQ(DecimalValidator::Format(tenth), wxS("0,1"));
}

TEST(IntegerValidatorTest, ReadsTheLeadingInteger)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Reading stops at a comma or letters, fails on leading non-digits, and refuses 99999999999
    // because it does not fit an int.
    const Case cases[] = {
        {"-5", true, -5}, {"12,7", true, 12}, {" 7", true, 7},       {"+3", true, 3},
        {"42px", true, 42}, {"", false, 0},   {"x1", false, 0},      {"-", false, 0},
        {"99999999999", false, 0},
    };
    for (const auto& c : cases) {
        int value = -99;
        EXPECT_EQ(IntegerValidator::Read(U8(c.text), &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    }
    EXPECT_EQ(IntegerValidator::Format(-5), wxS("-5"));
    EXPECT_EQ(IntegerValidator::Format(640), wxS("640"));
}

// A dialog with one decimal and one integer edit bound to fields.
class ValidatorDialogTest : public testing::Test {
protected:
    // Each test gets a fresh dialog whose edits are its children, so deleting the dialog in
    // TearDown removes them as well. The validators point at the fixture fields decimal and
    // integer.
    void SetUp() override
    {
        dialog = new wxDialog(nullptr, wxID_ANY, wxS("test"));
        decimalEdit = new wxTextCtrl(dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                     DecimalValidator(&decimal));
        integerEdit = new wxTextCtrl(dialog, wxID_ANY, wxString(), wxPoint(0, 40), wxDefaultSize, 0,
                                     IntegerValidator(&integer));
    }
    void TearDown() override { delete dialog; }

    double decimal = 0.5;
    int integer = 1234;
    wxDialog* dialog = nullptr;
    wxTextCtrl* decimalEdit = nullptr;
    wxTextCtrl* integerEdit = nullptr;
};

TEST_F(ValidatorDialogTest, TransfersBothWays)
{
    // 1234567 is shown as "1,23457e+06" and read back as 1234570. A round trip through the edit
    // keeps only six digits.
    decimal = 1234567;
    ASSERT_TRUE(dialog->TransferDataToWindow());
    EXPECT_EQ(decimalEdit->GetValue(), wxS("1,23457e+06"));
    EXPECT_EQ(integerEdit->GetValue(), wxS("1234"));

    ASSERT_TRUE(dialog->Validate());
    ASSERT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_EQ(decimal, 1234570);

    decimalEdit->SetValue(wxS("0,1"));
    integerEdit->SetValue(wxS("-5"));
    ASSERT_TRUE(dialog->Validate());
    ASSERT_TRUE(dialog->TransferDataFromWindow());
    EXPECT_EQ(decimal, static_cast<double>(0.1f));
    EXPECT_EQ(integer, -5);
}

TEST_F(ValidatorDialogTest, TextWithoutNumberAsksForOneAndKeepsTheField)
{
    // TransferDataToWindow refills both edits from the fields first, so only the edit under test
    // is empty.
    for (wxTextCtrl* edit : {decimalEdit, integerEdit}) {
        ASSERT_TRUE(dialog->TransferDataToWindow());
        edit->SetValue(wxString());
        wxTEST_DIALOG(EXPECT_FALSE(dialog->Validate()), ExpectMessage(wxS("Bitte Zahl eingeben!"), wxS("Message")));
        // A direct transfer also refuses, and both fields keep their fixture values 0.5 and 1234.
        EXPECT_FALSE(edit->GetValidator()->TransferFromWindow());
        EXPECT_EQ(decimal, 0.5);
        EXPECT_EQ(integer, 1234);
    }
}

TEST_F(ValidatorDialogTest, DisabledEditIsCheckedToo)
{
    ASSERT_TRUE(dialog->TransferDataToWindow());
    integerEdit->SetValue(wxS("abc"));
    integerEdit->Disable();
    wxTEST_DIALOG(EXPECT_FALSE(dialog->Validate()), ExpectMessage(wxS("Bitte Zahl eingeben!"), wxS("Message")));
}

struct KeyCase {
    int code;
    bool control;
    bool decimalPasses;
    bool integerPasses;
    const char* what;
};

// Minus and comma pass only for decimals. Point and plus are refused for typing even though Read
// accepts them. Ctrl combinations pass; escape and a bare control code are refused.
const KeyCase kKeys[] = {
    {'0', false, true, true, "digit 0"},
    {'9', false, true, true, "digit 9"},
    {'-', false, true, false, "minus"},
    {',', false, true, false, "comma"},
    {'.', false, false, false, "point"},
    {'+', false, false, false, "plus"},
    {'a', false, false, false, "letter"},
    {' ', false, false, false, "blank"},
    {WXK_DELETE, false, true, true, "delete"},
    {WXK_BACK, false, true, true, "backspace"},
    {WXK_LEFT, false, true, true, "cursor left"},
    {WXK_F1, false, true, true, "F1"},
    {WXK_TAB, false, true, true, "tab"},
    {WXK_RETURN, false, true, true, "enter"},
    {WXK_CONTROL_V, true, true, true, "ctrl+V"},
    {WXK_CONTROL_C, true, true, true, "ctrl+C"},
    {WXK_CONTROL_X, true, true, true, "ctrl+X"},
    {'v', true, true, true, "ctrl with a letter code"},
    {WXK_ESCAPE, false, false, false, "escape"},
    {1, false, false, false, "control code without ctrl"},
};

// Sends a typed key to the validator; true when it reaches the edit.
bool KeyReachesEdit(wxValidator* validator, int code, bool control)
{
    // m_uniChar gets only codes below WXK_START, since special keys have no character. A validator
    // that lets a key through calls Skip on the event, so GetSkipped reports whether the key
    // reaches the edit.
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    event.m_uniChar = code < WXK_START ? code : 0;
    event.m_controlDown = control;
    validator->ProcessEvent(event);
    return event.GetSkipped();
}

TEST_F(ValidatorDialogTest, KeyFilterRefusesWhatCannotBePartOfTheNumber)
{
    // The bell is silenced so that refused keys do not beep, and it is switched back on after the
    // loop.
    wxValidator::SuppressBellOnError(true);
    for (const auto& key : kKeys) {
        // The static filter and the event handler must agree on every key.
        EXPECT_EQ(DecimalValidator::KeyPasses(key.code, key.control), key.decimalPasses) << key.what;
        EXPECT_EQ(IntegerValidator::KeyPasses(key.code, key.control), key.integerPasses) << key.what;
        EXPECT_EQ(KeyReachesEdit(decimalEdit->GetValidator(), key.code, key.control), key.decimalPasses)
            << key.what;
        EXPECT_EQ(KeyReachesEdit(integerEdit->GetValidator(), key.code, key.control), key.integerPasses)
            << key.what;
    }
    wxValidator::SuppressBellOnError(false);
}

TEST(ValidatorKeysTest, WithoutWindowEveryKeyPasses)
{
    // These validators belong to no window, so even keys their filter refuses get through.
    double d = 0;
    int i = 0;
    DecimalValidator decimal(&d);
    IntegerValidator integer(&i);
    EXPECT_TRUE(KeyReachesEdit(&decimal, 'a', false));
    EXPECT_TRUE(KeyReachesEdit(&integer, '.', false));
}

} // namespace
