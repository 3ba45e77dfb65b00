// File names. Names written for Windows are accepted everywhere: "\" is a
// separator like "/", and a leading drive letter ("C:") is dropped. Names
// that are returned use "/" only.
//
// Outside documents name files with whatever letter case their authors'
// systems ignored, so opening for reading goes through ResolveFileName: when
// a name does not exist exactly, an existing path that differs only in ASCII
// letter case is used instead.
#pragma once

#include <string>

namespace orvane {

// "\" -> "/" and a leading "X:" dropped; nothing else changes.
std::string NormalizeFileName(const std::string& name);

// Directory part with its trailing separator ("/dir/" of "/dir/a.htm"),
// without it ("/dir"), the file name ("a.htm") and the extension with its
// dot (".htm"; "" when none).
std::string ExtractFilePath(const std::string& name);
std::string ExtractFileDir(const std::string& name);
std::string ExtractFileName(const std::string& name);
std::string ExtractFileExt(const std::string& name);
// Replaces the extension (or appends ext when there is none); ext includes
// its dot, "" removes the extension.
std::string ChangeFileExt(const std::string& name, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& name);
std::string ExcludeTrailingPathDelimiter(const std::string& name);

// An absolute name: relative names are taken against the current directory,
// "." and ".." are folded lexically (".." at the root stays at the root),
// repeated separators collapse. A trailing separator is kept. "" stays "".
std::string ExpandFileName(const std::string& name);

// The existing path for name (exact, else the case-insensitive match,
// component by component), or the normalized name when nothing matches.
// A name holding a NUL byte is never resolved and never exists.
std::string ResolveFileName(const std::string& name);
bool ContainsNul(const std::string& name);

// Regular files only (after following symlinks); directories for the other.
bool FileExists(const std::string& name);
bool DirectoryExists(const std::string& name);

// The running program's path (from /proc/self/exe), "" when unknown.
std::string ExeName();

} // namespace orvane
