#include "net/FtpReplacement.h"

#include "net/FtpDialogue.h"
#include "net/Text.h"

namespace {

// The names a file travels under before it is renamed to name.
wxString VisibleTemporaryName(const wxString& name)
{
    return name + wxS(".heliovane");
}

wxString HiddenTemporaryName(const wxString& name)
{
    return wxS(".") + VisibleTemporaryName(name);
}

// One file's way onto the server. Each step keeps count of what stands under
// the live name and whether the whole new content still stands under the
// temporary name: a repair knows from it what is left to do, and a failure
// says it.
class Replacement {
public:
    Replacement(FtpFolder& folder, FolderTraits& traits, CancelSignal* cancel,
                const wxString& name, const std::string& bytes)
        : folder_(folder), traits_(traits), cancel_(cancel), name_(name), target_(Utf8(name)),
          bytes_(bytes)
    {
    }

    FtpResult Run();

private:
    // What stands under the live name, as far as the server showed.
    enum class Under {
        Untouched,      // what stood before: nothing was sent that changes it
        Old,            // as before: a store under the name was refused before it began
        Nothing,        // deleted
        MaybeNothing,   // a delete that got no answer
        Cut,            // a store under the name began and its whole size was not told
        MaybeCut,       // over the old file, a store that began and was then refused
        New,            // the whole new content
    };
    // What the temporary holds, as far as the server showed.
    enum class Temporary {
        Unknown,              // not (or no longer) the whole new content, or gone
        Whole,                // the whole new content
        WholeUnlessRenamed,   // so, unless a rename without an answer moved it onto the name
    };
    // The step that was putting the content under the name when the line dropped.
    enum class Step { Rename, Store };

    FtpResult ConfirmTemporary();
    FtpResult StoreTemporary(const std::string& temporary, bool& nameAtFault);
    FtpResult RenameOver();
    FtpResult FreeNameAndRename();
    FtpResult PutUnderName(const wxString& reason);
    FtpResult StoreUnderName();
    FtpResult RepairDrop(const FtpResult& lost, Step step);
    FtpResult RenameAfterDrop();

    FtpResult Renamed(bool freedFirst);
    FtpResult RenameRefused();
    void NoteRename();
    void DropTemporary();
    bool StandsWhole(const std::string& name, FtpResult& result);
    bool SizeIsWhole(long long size) const
    {
        return size >= 0 && static_cast<unsigned long long>(size) == bytes_.size();
    }
    void FailForSize(long long told, FtpResult& result) const;
    bool CancelAsked() const { return cancel_ && cancel_->Cancelled(); }
    static FtpResult Stopped();
    FtpResult Finish(FtpResult result) const;
    wxString Standing() const;

    FtpFolder& folder_;
    FolderTraits& traits_;
    CancelSignal* cancel_;
    const wxString name_;
    const std::string target_;
    const std::string& bytes_;

    std::string temporary_;            // the temporary's name
    Temporary temporaryHolds_ = Temporary::Unknown;
    bool temporaryDropped_ = false;    // its delete was sent (once per file)
    Under under_ = Under::Untouched;
    bool storedUnderName_ = false;     // a store under the name took the rename's place
    bool repairing_ = false;           // a repair leaves one line of its own, no replies
    wxArrayString replies_;            // the server's replies worth logging
};

FtpResult Replacement::Run()
{
    FtpResult result = ConfirmTemporary();
    if (result.Done())
        result = traits_.inPlace ? PutUnderName(wxString()) : RenameOver();
    return Finish(result);
}

// Step 1: the whole new content under a temporary name, its size told by the
// server: the hidden name first; where the server refuses that name as such
// (553) or tells no size for it, the visible one, unless the user stopped the
// upload meanwhile.
FtpResult Replacement::ConfirmTemporary()
{
    bool nameAtFault = true;
    FtpResult result;
    if (!traits_.visibleTemporary) {
        result = StoreTemporary(Utf8(HiddenTemporaryName(name_)), nameAtFault);
        if (!nameAtFault)
            return result;
        if (CancelAsked())
            return Stopped();
    }
    result = StoreTemporary(Utf8(VisibleTemporaryName(name_)), nameAtFault);
    if (result.Done())
        traits_.visibleTemporary = true;
    return result;
}

// Done only once the server told the whole size under temporary; otherwise
// what part of the bytes stands there goes, and nameAtFault says whether
// another name may do better.
FtpResult Replacement::StoreTemporary(const std::string& temporary, bool& nameAtFault)
{
    temporary_ = temporary;
    const StoreReport stored = folder_.Put(temporary, bytes_);
    FtpResult result = stored.result;
    replies_ = result.replies;
    nameAtFault = false;
    if (result.outcome == FtpOutcome::Lost)
        return result;
    if (!result.Done()) {
        nameAtFault = stored.code == 553;
    } else if (SizeIsWhole(stored.size)) {
        temporaryHolds_ = Temporary::Whole;
        return result;
    } else if (stored.size < 0) {
        nameAtFault = true;
        result.outcome = FtpOutcome::Refused;
        result.why = Text("Größe auf dem Server unbestätigt, Datei nicht überschrieben");
    } else {
        FailForSize(stored.size, result);
    }
    folder_.Delete(temporary);   // a part of it, or an earlier upload's
    return result;
}

// Step 2: the temporary renamed over the live file, in one step on the
// server. Where the server refuses because the target exists, the name is
// freed first; where it renames nothing, or refuses the name itself, the
// content goes in by a store under the name. A transient refusal fails the
// file and leaves the old one.
FtpResult Replacement::RenameOver()
{
    if (traits_.deleteBeforeRename)
        return FreeNameAndRename();
    const FtpResult renamed = folder_.Rename(temporary_, target_, false);
    NoteRename();
    if (renamed.outcome == FtpOutcome::Lost)
        return renamed;   // the old file or the new one stands there, whole either way
    if (renamed.Done())
        return Renamed(false);
    const FtpResult refused = RenameRefused();
    const std::string refusal = folder_.Said().LastReply();
    if (Transient(refusal)) {
        DropTemporary();
        return refused;
    }
    if (folder_.Said().CodeOf("RNFR") != 350) {
        // The server renames nothing here: files go in under their own
        // names, each after its temporary showed that the server keeps it
        // whole.
        traits_.inPlace = !traits_.renamed;
        return PutUnderName(refused.why);
    }
    if (SaysTargetExists(refusal))
        return FreeNameAndRename();
    // Refused for the name itself (a filter on names, say).
    return PutUnderName(refused.why);
}

// Step 2, where the server will not rename over a file: the old file is
// deleted just before the rename, for this file and, once that works, for
// every later one of the folder.
FtpResult Replacement::FreeNameAndRename()
{
    const FtpResult renamed = folder_.Rename(temporary_, target_, true);
    NoteRename();
    if (renamed.outcome == FtpOutcome::Lost)
        return RepairDrop(renamed, Step::Rename);
    if (renamed.Done())
        return Renamed(true);
    const FtpResult refused = RenameRefused();
    if (under_ != Under::Nothing && Transient(folder_.Said().LastReply())) {
        DropTemporary();
        return refused;
    }
    return PutUnderName(refused.why);   // a freed name must not stay empty
}

// Step 3: the new content stored under the name itself, on a server that
// showed with the temporary that it keeps the whole file. reason: why the
// rename would not do, for the log where the store fails too.
FtpResult Replacement::PutUnderName(const wxString& reason)
{
    if (under_ == Under::Untouched) {
        // The old file stands whole: the store may need the temporary's
        // room, and a cancel leaves the old file.
        DropTemporary();
        if (CancelAsked())
            return Stopped();
    }
    FtpResult result = StoreUnderName();
    if (result.outcome == FtpOutcome::Lost)
        result = RepairDrop(result, Step::Store);
    else if (result.outcome == FtpOutcome::Refused && !reason.empty())
        result.why = reason;
    storedUnderName_ = result.Done();
    return result;
}

// The store under the name: Done only once the server told the whole size
// there; then the temporary has done its work.
FtpResult Replacement::StoreUnderName()
{
    const StoreReport stored = folder_.Put(target_, bytes_);
    if (!repairing_)
        for (const wxString& reply : stored.result.replies)
            replies_.Add(reply);
    // A refusal after the preliminary reply may have left the old file
    // untouched (IIS, for a file in use).
    const bool oldStood = under_ == Under::Untouched || under_ == Under::Old;
    if (stored.began)
        under_ = oldStood && stored.code >= 400 ? Under::MaybeCut : Under::Cut;
    else if (under_ == Under::Untouched)
        under_ = Under::Old;
    FtpResult result = stored.result;
    if (!result.Done())
        return result;
    if (SizeIsWhole(stored.size)) {
        under_ = Under::New;
        DropTemporary();
        return result;
    }
    if (stored.size < 0) {
        result.outcome = FtpOutcome::Refused;
        result.why = Text("Größe auf dem Server unbestätigt");
    } else {
        FailForSize(stored.size, result);
    }
    return result;
}

// Step 4: the line dropped while the name was being freed or written. One new
// login, then what is still needed by the step that was under way. Where that
// fails too, the connection is given up.
FtpResult Replacement::RepairDrop(const FtpResult& lost, Step step)
{
    const bool oldStandsWhole = under_ == Under::Untouched || under_ == Under::Old;
    if (oldStandsWhole && CancelAsked())
        return lost;
    FtpResult failed = lost;
    const FtpResult login = folder_.LogInAgain();
    if (login.Done()) {
        repairing_ = true;
        FtpResult result = step == Step::Rename ? RenameAfterDrop() : StoreUnderName();
        if (result.Done()) {
            result.repaired = true;
            return result;
        }
        failed.why += Text("; nach neuer Anmeldung: ") + result.why;
    } else {
        failed.why += Text("; keine neue Anmeldung: ") + login.why;
    }
    folder_.GiveUp();
    return failed;
}

// After a drop in the rename step: the temporary renamed where it still
// stands whole (the name freed first, as the drop may have come before the
// delete). Only where the server says it is not there did the rename go
// through before the drop, and then the name tells the whole size; where the
// server can't tell, what was known of the temporary stays, and a store
// under the name follows.
FtpResult Replacement::RenameAfterDrop()
{
    FtpResult result;
    result.outcome = FtpOutcome::Done;
    const SizeReport temporary = folder_.SizeOf(temporary_, result);
    if (SizeIsWhole(temporary.size)) {
        temporaryHolds_ = Temporary::Whole;
        result = folder_.Rename(temporary_, target_, true);
        NoteRename();
        if (result.Done())
            return Renamed(true);
    } else if (temporary.absent || temporary.size >= 0) {
        temporaryHolds_ = Temporary::Unknown;
        if (temporary.absent && StandsWhole(target_, result))
            return Renamed(true);
    }
    if (result.outcome == FtpOutcome::Lost)
        return result;
    return StoreUnderName();
}

FtpResult Replacement::Renamed(bool freedFirst)
{
    under_ = Under::New;
    temporaryHolds_ = Temporary::Unknown;
    traits_.renamed = true;
    traits_.deleteBeforeRename = traits_.deleteBeforeRename || freedFirst;
    FtpResult result;
    result.outcome = FtpOutcome::Done;
    return result;
}

// A refused rename, with the refusals worth logging.
FtpResult Replacement::RenameRefused()
{
    for (const char* verb : {"DELE", "RNFR", "RNTO"})
        for (const wxString& reply : folder_.Said().RepliesTo(verb))
            if (ReplyCode(Utf8(reply)) >= 400)
                replies_.Add(reply);
    FtpResult refused;
    refused.outcome = FtpOutcome::Refused;
    refused.why = Text("Umbenennen abgelehnt");
    return refused;
}

// What a rename's exchange left: a delete that went through freed the name;
// a rename that got no answer may have moved the temporary onto it.
void Replacement::NoteRename()
{
    const FtpDialogue& said = folder_.Said();
    const int deleted = said.CodeOf("DELE");
    if (deleted / 100 == 2)
        under_ = Under::Nothing;
    else if (said.Asked("DELE") && deleted == 0 && under_ == Under::Untouched)
        under_ = Under::MaybeNothing;
    if (said.Asked("RNTO") && said.CodeOf("RNTO") == 0) {
        temporaryHolds_ = Temporary::WholeUnlessRenamed;   // only a whole temporary is renamed
        if (under_ == Under::Nothing)
            under_ = Under::MaybeNothing;
    }
}

// The temporary goes once its content is under the name, or where its room
// may be needed; one delete per file: a server that refused it keeps it.
void Replacement::DropTemporary()
{
    if (temporaryHolds_ == Temporary::Unknown || temporaryDropped_)
        return;
    temporaryDropped_ = true;
    if (folder_.Delete(temporary_))
        temporaryHolds_ = Temporary::Unknown;
}

// Whether the server tells the whole size for name. A connection lost
// meanwhile makes result Lost.
bool Replacement::StandsWhole(const std::string& name, FtpResult& result)
{
    return SizeIsWhole(folder_.SizeOf(name, result).size);
}

FtpResult Replacement::Stopped()
{
    FtpResult stopped;
    stopped.outcome = FtpOutcome::Cancelled;
    stopped.why = Text("abgebrochen");
    return stopped;
}

void Replacement::FailForSize(long long told, FtpResult& result) const
{
    result.outcome = FtpOutcome::Refused;
    result.why = wxString::Format(Text("auf dem Server %lld statt %zu Bytes"), told, bytes_.size());
}

FtpResult Replacement::Finish(FtpResult result) const
{
    result.replies = replies_;
    result.inPlace = storedUnderName_;
    if (!result.Done())
        result.why += Standing();
    return result;
}

// What stands under the name once a step touched it, and where the whole new
// content waits.
wxString Replacement::Standing() const
{
    wxString text;
    switch (under_) {
    case Under::Untouched:
    case Under::New:
        break;
    case Under::Old:
        text = Text("die Datei auf dem Server bleibt, wie sie war");
        break;
    case Under::Nothing:
        text = Text("die Datei fehlt auf dem Server bis zur nächsten Übertragung");
        break;
    case Under::MaybeNothing:
        text = Text("die Datei fehlt auf dem Server vielleicht bis zur nächsten Übertragung");
        break;
    case Under::Cut:
        text = Text("die Datei ist auf dem Server unvollständig bis zur nächsten Übertragung");
        break;
    case Under::MaybeCut:
        text = Text("die Datei ist auf dem Server vielleicht unvollständig bis zur nächsten "
                    "Übertragung");
        break;
    }
    if (temporaryHolds_ == Temporary::Whole)
        text += (text.empty() ? wxString() : wxS(", ")) +
                Text("der neue Inhalt liegt vollständig unter ") + wxString::FromUTF8(temporary_);
    else if (temporaryHolds_ == Temporary::WholeUnlessRenamed && under_ == Under::MaybeNothing)
        text += Text(", der neue Inhalt liegt dann vollständig unter ") +
                wxString::FromUTF8(temporary_);
    return text.empty() ? text : wxS("; ") + text;
}

} // namespace

FtpResult ReplaceOnServer(FtpFolder& folder, FolderTraits& traits, CancelSignal* cancel,
                      const wxString& name, const std::string& bytes)
{
    return Replacement(folder, traits, cancel, name, bytes).Run();
}
