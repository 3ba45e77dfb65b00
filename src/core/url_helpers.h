// Turning file URLs and document paths into local file names, and splitting
// and combining URLs for linked style sheets and their url() references.
// URLs are byte strings. Positions answered are 1-based, 0 meaning none.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/streams.h"

namespace orvane {

// Percent escapes decoded (a decoded "%" may start a further escape; an
// escape without two hex digits ends decoding and the rest stays as it is).
// Then, when the text holds a "/", the first "file:///" (else "file://") is
// removed, "|" becomes ":" and "/" becomes "\". A name in which an escape
// decodes to NUL is refused: the answer is empty.
//
// The answer is only a name: opening it goes through the base layer's file
// streams, which open regular files only.
std::string FileUrlToLocalPath(std::string_view text);

// Opens a file named by a document (after FileUrlToLocalPath) for reading.
// An empty name, or one holding a NUL byte (the system would silently end
// the name there), is refused with EFOpenError; everything else goes through
// the base layer's file stream, which opens regular files only.
std::unique_ptr<TFileStream> OpenDocumentFile(const std::string& localPath);

// FileUrlToLocalPath, trimmed; a name rooted at a single "\" gets the prefix
// (the drive or root of the current document) put in front.
std::string LocalPathWithDrive(std::string_view text, std::string_view prefix);

// The URL up to and including its last "/" after the host (the query is
// dropped first); a URL without one gets "/" appended.
std::string UrlDirectoryPart(std::string_view url);

// True when "://" comes before any "/" in the part before "?", or when that
// part holds "mailto:" in any letter case.
bool HasUrlScheme(std::string_view url);

struct TUrlParts {
    std::string Scheme;
    std::string User;
    std::string Password;
    std::string Host;
    std::string Port;
    std::string Path;
};
TUrlParts SplitUrlParts(std::string_view url);

// The scheme of the part before "?", lower-cased.
std::string UrlSchemeLower(std::string_view url);

// The absolute URL of reference against base (a directory URL, as
// UrlDirectoryPart gives), with "/../" and "/./" segments removed; "/../"
// never climbs above the root.
std::string ResolveRelativeUrl(std::string_view base, std::string_view reference);

// n = -1: the position of the last delimiter, 0 when none. n > 0: the
// position of the n-th, or a position past the end when there are fewer.
int NthDelimiterPos(std::string_view delimiter, std::string_view text, int n);

} // namespace orvane
