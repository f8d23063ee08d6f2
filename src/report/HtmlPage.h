#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

class Reporter;

// One XHTML page held as the text of its head and of its body. A writer fills
// the head once, then per page fills the body, saves it and clears the body.
// Nothing is escaped: texts go in as they stand.
class HtmlPage {
public:
    // The reporter hears of tables whose cell count does not fit.
    explicit HtmlPage(Reporter& reporter);
    virtual ~HtmlPage() = default;

    void AddHead(const wxString& text);
    void AddH1(const wxString& text);
    void AddH2(const wxString& text);
    void AddParagraph(const wxString& text);
    void AddRule();
    void AddRaw(const wxString& text);
    void AddLink(const wxString& url, const wxString& text);
    // An image paragraph; a non-empty link wraps the image in an anchor.
    void AddImage(const wxString& src, const wxString& link);
    // cells row by row; row 0 is the header, column 0 is bold in every row.
    void AddTable(int rows, int cols, const wxArrayString& cells, bool wide);
    void ClearBody();

    // Appends the footer to the body and writes the page as four CR LF lines
    // of Windows-1252 text, replacing the file at path through a temporary
    // file. Returns whether the file was written.
    bool Save(const wxString& path);

    // The four lines Save writes, each ended by CR LF, as Windows-1252 bytes.
    std::string Render() const;

    const wxString& Head() const { return head_; }
    const wxString& Body() const { return body_; }

private:
    Reporter& reporter_;
    wxString head_;
    wxString body_;
};

// Text coloured red on the month pages.
wxString RedSpan(const wxString& text);

// The credit paragraph at the foot of every page.
wxString CreditFooter();
