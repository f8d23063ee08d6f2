/*
 * Builds an XHTML page from two strings, head and body, which the Add methods append to in call
 * order. Render wraps them in the XML declaration, the doctype and the html elements, and converts
 * them to Windows-1252. Save adds a rule and the credit footer to the body before writing.
 * AddTable reports a cell count that does not fit through the reporter, but it still writes the
 * table.
 */
#include "report/HtmlPage.h"

#include "report/EditorAddress.h"
#include "yield/Encoding.h"
#include "yield/ReplaceLocalFile.h"
#include "yield/Reporter.h"

namespace {

const char kLineEnd[] = "\r\n";

// Writes one table row of cols cells, starting at cells[first], each in the given tag; the cell in
// column 0 is also bold.
void AddRow(wxString& out, const wxArrayString& cells, int first, int cols, const wxString& cell)
{
    const wxString open = wxS("<") + cell + wxS(">");
    const wxString close = wxS("</") + cell + wxS(">");
    out << wxS("<tr>");
    for (int c = 0; c < cols; ++c) {
        const size_t i = static_cast<size_t>(first + c);
        // A short cell array leaves the missing cells empty.
        const wxString text = i < cells.size() ? cells[i] : wxString();
        if (c == 0)
            out << open << wxS("<b>") << text << wxS("</b>") << close;
        else
            out << open << text << close;
    }
    out << wxS("</tr>");
}

} // namespace

HtmlPage::HtmlPage(Reporter& reporter) : reporter_(reporter) {}

void HtmlPage::AddHead(const wxString& text)
{
    head_ << text;
}

void HtmlPage::AddH1(const wxString& text)
{
    body_ << wxS("<h1>") << text << wxS("</h1>");
}

void HtmlPage::AddH2(const wxString& text)
{
    body_ << wxS("<h2>") << text << wxS("</h2>");
}

void HtmlPage::AddParagraph(const wxString& text)
{
    body_ << wxS("<p>") << text << wxS("</p>");
}

void HtmlPage::AddRule()
{
    body_ << wxS("<hr/>");
}

void HtmlPage::AddRaw(const wxString& text)
{
    body_ << text;
}

void HtmlPage::AddLink(const wxString& url, const wxString& text)
{
    body_ << wxS("<a href=\"") << url << wxS("\">") << text << wxS("</a>");
}

void HtmlPage::AddImage(const wxString& src, const wxString& link)
{
    const wxString image = wxS("<img src=\"") + src + wxS("\" alt=\"") + src + wxS("\" />");
    if (link.empty())
        body_ << wxS("<p>") << image << wxS("</p>");
    else
        body_ << wxS("<p><a href=\"") << link << wxS("\">") << image << wxS("</a></p>");
}

void HtmlPage::AddTable(int rows, int cols, const wxArrayString& cells, bool wide)
{
    // The product is taken in long long so that rows times cols cannot overflow int. A mismatch is
    // only reported: cells past rows * cols are not written, and missing ones come out empty.
    if (static_cast<long long>(rows) * cols != static_cast<long long>(cells.size())) {
        reporter_.Message(wxString::Format(wxS("Achtung - Array nicht Stimmig%d*%d!=%zu"), cols, rows,
                                           cells.size()),
                          wxS("AddTable"));
    }
    body_ << wxS("<p>");
    if (wide)
        body_ << wxS("<table align =\"center\" border=\"1\" style=\"width: 95%\">");
    else
        body_ << wxS("<table align=\"center\" border=\"1\">");
    // Row 0 becomes the header with th cells; with no rows or no columns the table stays empty.
    if (rows > 0 && cols > 0) {
        AddRow(body_, cells, 0, cols, wxS("th"));
        // Row r reads its cells from r * cols on, so with 4 columns row 2 takes cells[8] to
        // cells[11].
        for (int r = 1; r < rows; ++r)
            AddRow(body_, cells, r * cols, cols, wxS("td"));
    }
    body_ << wxS("</table></p>");
}

void HtmlPage::ClearBody()
{
    body_.clear();
}

std::string HtmlPage::Render() const
{
    std::string out;
    // The declared encoding matches the ToCp1252 conversion of head and body below.
    out += "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
    out += kLineEnd;
    out += "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">";
    out += kLineEnd;
    out += "<html><head>" + ToCp1252(head_) + "</head>";
    out += kLineEnd;
    out += "<body>" + ToCp1252(body_) + "</body></html>";
    out += kLineEnd;
    return out;
}

bool HtmlPage::Save(const wxString& path)
{
    // Each call appends another rule and footer to the body, and the body keeps them after the
    // write.
    body_ << wxS("<hr/>") << CreditFooter();
    return ReplaceLocalFile(path, Render());
}

wxString RedSpan(const wxString& text)
{
    return wxS("<span style=\"color:#FF0000\">") + text + wxS("</span>");
}

wxString CreditFooter()
{
    return wxS("<p>Bewerkt door <a href=\"") + wxString(EditorAddress) + wxString(17, ' ') +
           wxS("\">  Dawnreach </a>Versie 1.5NL</p>");
}
