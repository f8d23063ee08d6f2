#pragma once
#include <string>
#include <wx/string.h>

#include "net/FtpClient.h"

class FtpDialogue;

// What the client learns about the folder it writes into; found out afresh
// in each folder.
struct FolderTraits {
    enum class PathForm { Unknown, Absolute, Relative };
    PathForm pathForm = PathForm::Unknown;   // what RNFR, RNTO and DELE take
    bool visibleTemporary = false;     // names with a leading dot are refused here, or
                                       // tell no size (listings that leave them out)
    bool renamed = false;              // a rename worked here
    bool inPlace = false;              // renames nothing: files go in under their own names
    bool deleteBeforeRename = false;   // will not rename over a file that exists
    bool noSizeCommand = false;        // knows no SIZE: a listing tells the size
};

// How a store of bytes under a name went.
struct StoreReport {
    FtpResult result;      // Done once the server confirmed the transfer; replies: the store's
    int code = 0;          // the code of the store command's last reply; 0 when none came
    bool began = false;    // the server may have opened the file for writing
    long long size = -1;   // the size the server told afterwards; -1 when it told none
};

// What the server tells of a file's size.
struct SizeReport {
    long long size = -1;   // the size it told; -1 when it told none
    bool absent = false;   // it says there is no such file: SIZE refused for good
                           // (or unknown) and no listing that may show it
};

// The commands that replacing a file sends into the folder the client writes
// into; names are names in that folder. A lost connection makes a command
// Lost, and every later one, until LogInAgain.
class FtpFolder {
public:
    virtual ~FtpFolder() = default;

    // Stores bytes under name, then asks the size the server keeps there.
    virtual StoreReport Put(const std::string& name, const std::string& bytes) = 0;
    // What the server tells now of name's size. A lost connection makes
    // result Lost.
    virtual SizeReport SizeOf(const std::string& name, FtpResult& result) = 0;
    // Renames from to to; with freeFirst, to is deleted just before (which
    // may fail: the dialogue tells).
    virtual FtpResult Rename(const std::string& from, const std::string& to, bool freeFirst) = 0;
    // Whether the server removed name.
    virtual bool Delete(const std::string& name) = 0;
    // Logs in again after a lost connection, into the folder; why, on a
    // failure, holds the server's own words where it gave any.
    virtual FtpResult LogInAgain() = 0;
    // Closes the connection; every later command is Lost.
    virtual void GiveUp() = 0;
    // What was sent and answered in the last command's exchange.
    virtual const FtpDialogue& Said() const = 0;
};

// Replaces the file name in folder by bytes, in four steps:
//  1. confirm the temporary: the bytes go up under a temporary name beside
//     the live file (hidden by a leading dot; the visible name where the
//     server refuses dot names or tells no size for them), and the server
//     must tell their whole size there; otherwise the file fails and the
//     live one is not touched;
//  2. rename the temporary over the name, freeing the name first (a delete)
//     where the server will not rename over a file;
//  3. where the server renames nothing, or refuses the name itself, or the
//     rename after the delete is refused: put the content under the name by
//     a store, whose size the server must tell (the result's inPlace). While
//     the old file stands whole the temporary goes first (the store may need
//     its room); once the name was freed, the temporary, the only whole
//     copy, stays until the name holds the new content;
//  4. repair a drop: a connection lost while the name was being freed or
//     written gets one new login and what is still needed, by the step that
//     was under way: a rename where the temporary still stands whole; where
//     the server says it is not there (its SIZE refused, not for a moment,
//     and no listing that may show it), the rename went through and the name
//     must tell the whole size; where the server can't tell, a store under
//     the name. Nothing else counts: an equal size under a name that may
//     still hold the old file proves nothing.
// The file is done only where the server showed the new content under the
// name: a rename of the confirmed temporary, or a store whose size it told.
// A failed file's why ends with what stands under the name where a step
// touched it (the old file, nothing, a cut file; "vielleicht" where the
// server left that open: a delete or a rename without an answer, a store
// refused after its preliminary reply), and where the whole new content
// waits under the temporary name ("dann" after a rename without an answer:
// where the name is empty).
//
// cancel, when given, is asked between the steps: once it is set, nothing
// is stored again and no new login made while the old file stands whole
// (the visible temporary, a store under the name, a repair); a temporary
// that stands whole is still renamed, and a freed or cut name still filled,
// after a new login where the line dropped.
FtpResult ReplaceOnServer(FtpFolder& folder, FolderTraits& traits, CancelSignal* cancel,
                      const wxString& name, const std::string& bytes);
