/*
 * Exercises WindowReporter, which appends log text to a multiline text control, puts status text
 * into field 0 of a status bar, keeps both until AttachControls supplies those controls, and shows
 * messages as boxes with only an OK button. MessageRoute together with UnattendedScope turns such
 * boxes into log lines, and ToolkitLogRoute sends the toolkit's own log messages to the window's
 * log, asking its predicate at each message whether anyone is watching. Whether a real box carries
 * its caption as window title is checked from outside through X11: the helpers at the end open a
 * display connection of their own, list this process's viewable top-level windows, read a window's
 * title and ask it to close as a window manager would.
 */
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "TestEnvironment.h"
#include "app/WindowReporter.h"

namespace {

// The display's top-level windows that are on the screen, a window's title
// (WM_NAME), and a close request as a window manager sends it; below.
std::vector<unsigned long> ViewableTopWindows();
// Empty when the window has no name or no display can be opened.
wxString WindowName(unsigned long window);
// Does nothing when no display can be opened.
void AskToClose(unsigned long window);

// Answers the message box with OK and keeps what it showed.
class ExpectMessageBox : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    // shown must outlive the dialog; it receives caption and message joined by a bar.
    explicit ExpectMessageBox(wxString* shown) : shown_(shown) {}

protected:
    int OnInvoked(wxGenericMessageDialog* dialog) const override
    {
        *shown_ = dialog->GetTitle() + wxS("|") + dialog->GetMessage();
        // The box must offer OK and nothing to cancel or choose between.
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxOK);
        EXPECT_FALSE(dialog->GetMessageDialogStyle() & (wxCANCEL | wxYES_NO));
        return wxID_OK;
    }

private:
    wxString* shown_;
};

class WindowReporterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The frame is the parent of the text control and status bar, so deleting it in TearDown
        // frees all three.
        frame = new wxFrame(nullptr, wxID_ANY, wxS("test"));
        log = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
        statusBar = frame->CreateStatusBar();
    }
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
    wxTextCtrl* log = nullptr;
    wxStatusBar* statusBar = nullptr;
};

TEST_F(WindowReporterTest, LogAppendsAsGivenAndStatusReplacesFieldZero)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    // Log adds no newline of its own: the three texts join exactly as given.
    reporter.Log(wxS("FTP:verbunden...\n"));
    reporter.Log(U8("Schreibe Datei index.html"));
    reporter.Log(wxS("\n"));
    EXPECT_EQ(log->GetValue(), U8("FTP:verbunden...\nSchreibe Datei index.html\n"));

    reporter.Status(wxS("Keine Verbindung"));
    // Status keeps no history; only the last text stays in field 0.
    reporter.Status(U8("Übertragung beendet"));
    EXPECT_EQ(statusBar->GetStatusText(0), U8("Übertragung beendet"));
}

TEST_F(WindowReporterTest, WhatIsToldBeforeTheControlsExistAppearsOnceTheyDo)
{
    WindowReporter reporter(frame);
    // Before AttachControls the reporter keeps all log text and the latest status; attaching
    // writes the kept log in order and only neu.
    reporter.Log(wxS("eerste\n"));
    reporter.Status(wxS("alt"));
    reporter.Status(wxS("neu"));
    reporter.Log(wxS("zweite\n"));
    EXPECT_EQ(log->GetValue(), wxString());

    reporter.AttachControls(log, statusBar);
    EXPECT_EQ(log->GetValue(), wxS("eerste\nzweite\n"));
    EXPECT_EQ(statusBar->GetStatusText(0), wxS("neu"));

    reporter.Log(wxS("dritte\n"));
    EXPECT_EQ(log->GetValue(), wxS("eerste\nzweite\ndritte\n"));
}

TEST_F(WindowReporterTest, MessageShowsABoxWithOk)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    wxString shown;
    wxTEST_DIALOG(reporter.Message(wxS("Ausgabeverzeichnis nicht vorhanden"), wxS("Message")),
                  ExpectMessageBox(&shown));
    EXPECT_EQ(shown, wxS("Message|Ausgabeverzeichnis nicht vorhanden"));
    // A message shown as a box is not written to the log as well.
    EXPECT_EQ(log->GetValue(), wxString());
}

TEST_F(WindowReporterTest, UnattendedMessageGoesToTheLogInstead)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    // Messages sent through the route go to a box while attended and to the log while an
    // UnattendedScope is alive.
    MessageRoute route(reporter);
    {
        UnattendedScope unattended(route);
        EXPECT_TRUE(route.IsUnattended());
        // Any box here fails the test: the hook expects none.
        wxTestingModalHook noDialogs;
        route.Message(wxS("System kann Browser nicht finden"), wxS("Message"));
        noDialogs.CheckUnmetExpectations();
    }
    EXPECT_FALSE(route.IsUnattended());
    // In the log the message reads as caption, colon, space, text and a newline.
    EXPECT_EQ(log->GetValue(), wxS("Message: System kann Browser nicht finden\n"));
}

TEST_F(WindowReporterTest, LogKeepsItsNewestLines)
{
    // Limit of 3 lines, and an unfinished last line counts: after d the text holds a, b, c and d,
    // four lines, so a goes; e then continues d as de.
    WindowReporter reporter(frame, 3);
    reporter.AttachControls(log, statusBar);
    // A text may hold several lines, or end inside one that the next text
    // continues.
    const struct {
        const char* text;
        const char* kept;
    } steps[] = {
        {"a\nb\n", "a\nb\n"},
        {"c\n", "a\nb\nc\n"},
        {"d", "b\nc\nd"},
        {"e\nf\n", "c\nde\nf\n"},
        {"g", "de\nf\ng"},
        {"1\n2\n3\n4\n5\n", "3\n4\n5\n"},
    };
    for (const auto& step : steps) {
        reporter.Log(wxString::FromUTF8(step.text));
        EXPECT_EQ(log->GetValue(), wxString::FromUTF8(step.kept)) << "after " << step.text;
    }
}

TEST_F(WindowReporterTest, LogHoldsTenThousandLines)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    wxString text;
    // kLogLines + 1 full lines in one call, so exactly the first must be dropped.
    for (int line = 1; line <= kLogLines + 1; ++line)
        text << wxS("regel ") << line << wxS("\n");
    reporter.Log(text);
    const wxString kept = log->GetValue();
    EXPECT_TRUE(kept.StartsWith(wxS("regel 2\n"))) << kept.Left(20);
    EXPECT_TRUE(kept.EndsWith(wxString::Format(wxS("\nregel %d\n"), kLogLines + 1)));
    // Every kept line ends in a newline, so counting newlines counts lines.
    EXPECT_EQ(kept.Freq('\n'), static_cast<size_t>(kLogLines));
}

// The box is shown for real: its window on the screen carries the caption
// as its title, "Message" included (the native box leaves it out).
TEST_F(WindowReporterTest, MessageBoxShowsItsCaptionAsTitle)
{
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    // Windows already on screen, the test frame among them, are left out, so only the box can be
    // found.
    const std::vector<unsigned long> before = ViewableTopWindows();
    for (const char* caption : {"Message", "Info"}) {
        SCOPED_TRACE(caption);
        std::vector<wxString> titles;
        int polls = 0;
        // The timer fires inside the modal loop that Message runs, which lets the test look at the
        // box while Message blocks.
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            std::vector<unsigned long> shown;
            for (unsigned long window : ViewableTopWindows())
                if (std::find(before.begin(), before.end(), window) == before.end())
                    shown.push_back(window);
            // Keeps polling while no new window is there; once one shows, or the polls run out,
            // the timer stops.
            if (shown.empty() && ++polls < 200)   // 10 s at most
                return;
            poll.Stop();
            for (unsigned long window : shown) {
                titles.push_back(WindowName(window));
                // The close request ends the box, so Message returns and the check below runs.
                AskToClose(window);
            }
        });
        poll.Start(50);
        reporter.Message(wxS("Ausgabeverzeichnis nicht vorhanden"), wxString::FromUTF8(caption));
        EXPECT_EQ(titles, std::vector<wxString>{wxString::FromUTF8(caption)});
    }
}

// The toolkit's own errors reach its log (whose default target raises a
// box) while attended, and the program's log while unattended; the route
// gives the log back when it goes.
TEST_F(WindowReporterTest, ToolkitErrorsGoToTheWindowLogWhileUnattended)
{
    TestLog().text.clear();
    WindowReporter reporter(frame);
    reporter.AttachControls(log, statusBar);
    bool unattended = false;
    {
        // The predicate is asked at each message, so flipping unattended below changes the route
        // without rebuilding it.
        ToolkitLogRoute route(reporter, [&] { return unattended; });
        wxLogError(wxS("eerste fout"));
        EXPECT_TRUE(TestLog().text.Contains(wxS("eerste fout"))) << "the box would show";
        EXPECT_EQ(log->GetValue(), wxString());

        unattended = true;
        TestLog().text.clear();
        wxLogError(wxS("tweede fout"));
        wxLogWarning(wxS("waarschuwing"));
        wxLogMessage(wxS("mededeling"));
        wxLogGeneric(wxLOG_Status, wxS("status"));
        // Errors, warnings and plain messages each become one line in the window's log.
        EXPECT_EQ(log->GetValue(), wxS("tweede fout\nwaarschuwing\nmededeling\n"));
        // The status message shows no box, so it goes on to the previous target even while
        // unattended.
        EXPECT_EQ(TestLog().text, wxS("status\n")) << "only what shows no box passes on";
    }
    TestLog().text.clear();
    // The route is gone, so even with unattended true the error reaches the toolkit's log again.
    unattended = true;
    wxLogError(wxS("derde fout"));
    EXPECT_TRUE(TestLog().text.Contains(wxS("derde fout")));
    TestLog().text.clear();
}

} // namespace

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers
// above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    // Returning lets the program go on, where Xlib's default handler would end the process.
    return 0;   // a window that went away while being looked at
}

// One connection of the test's own for each question, as a window manager
// would look at the program from outside.
template <class Query>
void WithDisplay(Query query)
{
    Display* display = XOpenDisplay(nullptr);
    // Without a display the query is skipped, so the helpers return empty results or do nothing.
    if (!display)
        return;
    auto previousHandler = XSetErrorHandler(IgnoreXError);
    query(display);
    // XSync waits for the server to answer every request, so their errors arrive while
    // IgnoreXError is still installed.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
}

// The process that says it owns window (_NET_WM_PID); 0 when it says none.
long OwnerOf(Display* display, Window window)
{
    // One item of 32 bits is asked for; Xlib returns 32-bit items as long values, which is why
    // data is read as a long.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && items == 1)
        pid = *reinterpret_cast<long*>(data);
    // Freed whenever Xlib returned data, even when its type or size did not match.
    if (data)
        XFree(data);
    return pid;
}

// Other test programs share the display: only this one's windows count.
std::vector<unsigned long> ViewableTopWindows()
{
    std::vector<unsigned long> windows;
    WithDisplay([&](Display* display) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Only direct children of the root are examined; a failed query leaves the list empty.
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Windows that are unmapped, not viewable or owned by another process are skipped.
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && OwnerOf(display, children[i]) == getpid())
                windows.push_back(children[i]);
        }
        if (children)
            XFree(children);
    });
    return windows;
}

wxString WindowName(unsigned long window)
{
    wxString title;
    WithDisplay([&](Display* display) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            // The title bytes are taken as UTF-8.
            title = wxString::FromUTF8(name);
            XFree(name);
        }
    });
    return title;
}

void AskToClose(unsigned long window)
{
    WithDisplay([&](Display* display) {
        XEvent event{};
        // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is the request a window manager
        // sends when the user closes a window.
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // Sent straight to the window with no event mask, so only the window's owner receives it.
        XSendEvent(display, window, False, NoEventMask, &event);
    });
}

} // namespace
