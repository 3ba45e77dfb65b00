/*
 * Turns file URLs into local names, and splits, tests and joins URLs as plain byte strings. Local
 * names are percent-decoded before any prefix or slash is looked at, so escaped slashes count like
 * written ones. Joining finds the slash that ends the base's root, combines the texts by the
 * reference's leading slashes, then folds dot segments. No state is kept between calls.
 */
#include "core/url_helpers.h"

#include <string>

#include "platform/base/strings.h"

namespace orvane {

namespace {

// Decodes escapes in one pass. Decoding always starts again at the first "%"
// of the text, and everything before a decoded byte is already free of "%",
// so the first "%" is always the byte just decoded or lies after it.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    size_t i = 0;
    bool carried = false; // a decoded "%" waits to be looked at again
    while (carried || i < in.size()) {
        char c = '%';
        if (!carried) c = in[i++];
        carried = false;
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // Both digits must be present before either is read; i never exceeds in.size(), so the
        // subtraction cannot wrap.
        int hi = in.size() - i >= 2 ? HexDigitValue(in[i]) : -1;
        int lo = in.size() - i >= 2 ? HexDigitValue(in[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            // The "%" is written by hand because a carried one is not in the input at i. In
            // "%25zz" the decoded "%" meets "zz", and the result is "%zz".
            out.push_back('%');
            out.append(in.substr(i));
            return true;
        }
        // With "%2541", the first escape gives "%", which is carried and joins "41" to give "A".
        i += 2;
        char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded == '\0') return false;
        if (decoded == '%')
            carried = true;
        else
            out.push_back(decoded);
    }
    return true;
}

// Callers use this position to erase from the unlowered text, so it relies on LowerCase keeping
// the byte count.
size_t FindLower(const std::string& text, std::string_view what) { return LowerCase(text).find(what); }

} // namespace

std::string FileUrlToLocalPath(std::string_view text) {
    std::string s;
    if (!PercentDecode(text, s)) return std::string();
    // Without a slash the name is returned as decoded, so a "|" in it stays.
    if (s.find('/') == std::string::npos) return s;
    size_t p = FindLower(s, "file:///");
    if (p != std::string::npos) {
        s.erase(p, 8);
    } else if ((p = FindLower(s, "file://")) != std::string::npos) {
        s.erase(p, 7);
    }
    for (char& c : s) {
        if (c == '|')
            c = ':';
        else if (c == '/')
            c = '\\';
    }
    return s;
}

std::unique_ptr<TFileStream> OpenDocumentFile(const std::string& localPath) {
    if (localPath.empty() || localPath.find('\0') != std::string::npos)
        throw EFOpenError("Cannot open file \"" + localPath.substr(0, localPath.find('\0')) +
                          "\". Invalid file name");
    return std::make_unique<TFileStream>(localPath, fmOpenRead);
}

std::string LocalPathWithDrive(std::string_view text, std::string_view prefix) {
    std::string s = Trim(FileUrlToLocalPath(text));
    // Only a single leading backslash is taken as rooted: with prefix "C:", "\img\a.gif" becomes
    // "C:\img\a.gif", while a network name starting with two backslashes is left alone.
    if (!s.empty() && !prefix.empty() && s[0] == '\\' && (s.size() < 2 || (s[1] != '\\' && s[1] != ':')))
        return std::string(prefix) + s;
    return s;
}

std::string UrlDirectoryPart(std::string_view url) {
    std::string s = Trim(url);
    size_t q = s.find('?');
    // The query goes first because a slash inside it would otherwise be taken as the last one of
    // the path.
    if (q != std::string::npos) s.resize(q);
    size_t from = 1;
    size_t dd = s.find("//");
    if (dd != std::string::npos) from = dd + 2;
    size_t slash = std::string::npos;
    if (from < s.size()) {
        slash = s.rfind('/');
        if (slash != std::string::npos && slash < from) slash = std::string::npos;
    }
    if (slash == std::string::npos) return s + "/";
    return s.substr(0, slash + 1);
}

bool HasUrlScheme(std::string_view url) {
    std::string_view part = url.substr(0, url.find('?'));
    size_t p = part.find("://");
    if (p != std::string_view::npos && part.substr(0, p).find('/') == std::string_view::npos) return true;
    return LowerCase(part).find("mailto:") != std::string::npos;
}

int NthDelimiterPos(std::string_view delimiter, std::string_view text, int n) {
    if (delimiter.empty()) return 0;
    if (n == -1) {
        size_t p = text.rfind(delimiter);
        return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
    }
    if (n <= 0) return 0;
    size_t from = 0;
    for (int k = 1;; ++k) {
        size_t p = text.find(delimiter, from);
        // Too few delimiters answer one past the end: the second ":" in "a:b" gives 4, which tells
        // it apart from the 0 for an empty delimiter or unusable n.
        if (p == std::string_view::npos) return static_cast<int>(text.size()) + 1;
        if (k == n) return static_cast<int>(p) + 1;
        from = p + delimiter.size();
    }
}

TUrlParts SplitUrlParts(std::string_view url) {
    TUrlParts parts;
    if (url.empty()) return parts;
    // p: the 1-based position after which the rest begins.
    size_t p = 0;
    size_t sep = url.find("://");
    std::string lower = LowerCase(url.substr(0, 7));
    if (sep != std::string_view::npos) {
        parts.Scheme = std::string(url.substr(0, sep));
        p = sep + 3;
    } else if (url[0] == '/') {
        parts.Scheme = "http";
        if (url.size() > 1 && url[1] != '/') {
            parts.Path = std::string(url);
            return parts;
        }
        p = 1;
    } else if (lower.compare(0, 5, "http:") == 0) {
        parts.Scheme = "http";
        if (url.size() > 6 && url[6] != '/') {
            parts.Path = std::string(url.substr(5));
            return parts;
        }
        p = 6;
    } else if (lower == "mailto:") {
        parts.Scheme = "mailto";
        // No slashes follow this scheme, so the address goes straight into the authority:
        // "mailto:a@b" gives user "a" and host "b".
        p = url.find(':') + 1;
    }
    std::string_view rest = url.substr(std::min(p, url.size()));
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) parts.Path = std::string(rest.substr(slash));

    // The last ":" and last "@" decide. Being 1-based, each position also serves as the 0-based
    // index of the byte after its delimiter, and 0 for none starts at the beginning.
    int colon = NthDelimiterPos(":", authority, -1);
    int at = NthDelimiterPos("@", authority, -1);
    if (colon == 0 && at == 0) {
        parts.Host = std::string(authority);
        return parts;
    }
    // A colon left of the "@" separates user and password, not host and port. In
    // "user:pw@host:81", at is 8 and colon is 13, so the host is 4 bytes from index 8 and the port
    // is "81".
    if (colon > at) {
        parts.Port = std::string(authority.substr(static_cast<size_t>(colon)));
        parts.Host =
            std::string(authority.substr(static_cast<size_t>(at), static_cast<size_t>(colon - 1 - at)));
    } else {
        parts.Host = std::string(authority.substr(static_cast<size_t>(at)));
    }
    if (at > 0) {
        std::string_view user = authority.substr(0, static_cast<size_t>(at - 1));
        size_t c = user.find(':');
        if (c != std::string_view::npos) {
            parts.User = std::string(user.substr(0, c));
            parts.Password = std::string(user.substr(c + 1));
        } else {
            parts.User = std::string(user);
        }
    }
    return parts;
}

std::string UrlSchemeLower(std::string_view url) {
    return LowerCase(SplitUrlParts(url.substr(0, url.find('?'))).Scheme);
}

std::string ResolveRelativeUrl(std::string_view baseText, std::string_view referenceText) {
    std::string base = Trim(baseText);
    std::string scheme = UrlSchemeLower(base);

    // r: the 0-based index of the "/" that ends the base's authority, or npos.
    size_t r = std::string::npos;
    bool rootAppended = false;
    if (LowerCase(base.substr(0, 8)) == "file:///") {
        r = base.find('/', 8);
        if (r == std::string::npos) r = 7;
    } else if (size_t sep = base.find("://"); sep != std::string::npos) {
        r = base.find('/', sep + 3);
        // A base of scheme and host only: its root is the "/" appended
        // below, not the last slash of "://" (else "/x" would become the host).
        if (r == std::string::npos) rootAppended = true;
    } else {
        r = base.find('/');
        if (r == std::string::npos) rootAppended = true;
    }
    if (base.empty() || base.back() != '/') base.push_back('/');
    if (rootAppended) r = base.size() - 1;

    std::string ref = Trim(referenceText);
    std::string combined;
    if (ref.empty() || ref[0] != '/') {
        combined = base + ref;
    } else if (ref.size() > 1 && ref[1] == '/') {
        combined = scheme == "file" ? "file:///" + ref : scheme + ":" + ref;
    } else {
        combined = base.substr(0, r + 1) + ref.substr(1);
    }

    // Dot segments, in one pass each: the text before the first occurrence
    // is free of occurrences, so the output so far never needs a rescan.
    std::string out;
    out.reserve(combined.size());
    size_t i = 0;
    for (; i < combined.size(); ++i) {
        out.push_back(combined[i]);
        size_t n = out.size();
        if (n < 4 || out.compare(n - 4, 4, "/../") != 0) continue;
        size_t q = n - 4;
        if (q > r) {
            size_t prev = q == 0 ? std::string::npos : out.rfind('/', q - 1);
            if (prev == std::string::npos) {
                ++i;
                break;
            }
            out.resize(prev + 1);
        } else {
            // At the root only the dots go and the slash stays. Both cuts leave a trailing "/", so
            // a directly following "../" is recognised again.
            out.resize(q + 1);
        }
    }
    // Adds the input left over when the loop broke off; after a full run i equals the size and
    // nothing is added.
    out.append(combined, i, std::string::npos);

    std::string result;
    result.reserve(out.size());
    for (char c : out) {
        result.push_back(c);
        size_t n = result.size();
        // The first slash is kept so that it can open the next match, which folds "/././" to "/"
        // in this single pass.
        if (n >= 3 && result.compare(n - 3, 3, "/./") == 0) result.resize(n - 2);
    }
    return result;
}

} // namespace orvane
