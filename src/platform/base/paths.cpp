#include "platform/base/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/base/strings.h"

namespace orvane {

namespace {

// Index just past the last separator of the normalized name (0 if none).
size_t FileNameStart(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Bounds for the case-insensitive lookup: longer names or deeper paths than
// any file system allows are not worth a directory scan, and a directory with
// a huge number of entries is scanned only this far.
constexpr size_t kMaxResolvedLength = PATH_MAX;
constexpr size_t kMaxComponents = 256;
constexpr size_t kMaxEntriesScanned = 100000;

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir whose name equals name ignoring ASCII case; when several
// do, the smallest by bytes, so the answer does not depend on the order the
// file system lists them in. "" when none.
std::string FindEntryIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::string();
    std::string best;
    size_t scanned = 0;
    while (const dirent* entry = ::readdir(d)) {
        if (++scanned > kMaxEntriesScanned) break;
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != name.size() || !SameText(entryName, name)) continue;
        if (best.empty() || CompareStr(entryName, best) < 0) best.assign(entryName);
    }
    ::closedir(d);
    return best;
}

} // namespace

std::string NormalizeFileName(const std::string& name) {
    std::string result = name;
    if (result.size() >= 2 && IsAsciiLetter(result[0]) && result[1] == ':') result.erase(0, 2);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string ExtractFilePath(const std::string& name) {
    const std::string n = NormalizeFileName(name);
    return n.substr(0, FileNameStart(n));
}

std::string ExtractFileDir(const std::string& name) {
    const std::string n = NormalizeFileName(name);
    const size_t start = FileNameStart(n);
    if (start == 0) return std::string();
    // The root keeps its separator: the directory of "/a" is "/".
    if (start == 1) return "/";
    return n.substr(0, start - 1);
}

std::string ExtractFileName(const std::string& name) {
    const std::string n = NormalizeFileName(name);
    return n.substr(FileNameStart(n));
}

std::string ExtractFileExt(const std::string& name) {
    const std::string n = NormalizeFileName(name);
    const size_t start = FileNameStart(n);
    const size_t dot = n.find_last_of('.');
    if (dot == std::string::npos || dot < start) return std::string();
    return n.substr(dot);
}

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
    const std::string n = NormalizeFileName(name);
    const size_t start = FileNameStart(n);
    const size_t dot = n.find_last_of('.');
    if (dot == std::string::npos || dot < start) return n + ext;
    return n.substr(0, dot) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& name) {
    std::string n = NormalizeFileName(name);
    if (n.empty() || n.back() != '/') n += '/';
    return n;
}

std::string ExcludeTrailingPathDelimiter(const std::string& name) {
    std::string n = NormalizeFileName(name);
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
}

std::string ExpandFileName(const std::string& name) {
    if (name.empty()) return std::string();
    std::string n = NormalizeFileName(name);
    if (n.empty() || n[0] != '/') {
        std::string cwd;
        if (char* dir = ::getcwd(nullptr, 0)) {
            cwd = dir;
            ::free(dir);
        }
        if (cwd.empty()) cwd = "/";
        n = cwd + "/" + n;
    }
    const bool trailing = n.size() > 1 && n.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < n.size()) {
        while (i < n.size() && n[i] == '/') ++i;
        const size_t start = i;
        while (i < n.size() && n[i] != '/') ++i;
        const std::string part = n.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    if (result.empty()) return "/";
    if (trailing) result += '/';
    return result;
}

bool ContainsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

std::string ResolveFileName(const std::string& name) {
    const std::string n = NormalizeFileName(name);
    // A NUL would cut the name short at the system call and open a different
    // file than the one named; such names name nothing.
    if (n.empty() || ContainsNul(n) || PathExists(n) || n.size() > kMaxResolvedLength) return n;
    // Walk the components; each one that does not exist as written is
    // looked up in its directory ignoring case. Only names are compared and
    // the walk is as long as the name, so symlink loops cannot trap it.
    std::string resolved = n[0] == '/' ? "/" : "";
    size_t components = 0;
    size_t i = 0;
    while (i < n.size()) {
        if (n[i] == '/') {
            if (resolved.empty() || resolved.back() != '/') resolved += '/';
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < n.size() && n[i] != '/') ++i;
        const std::string part = n.substr(start, i - start);
        if (++components > kMaxComponents) return n;
        std::string candidate = resolved + part;
        if (part != "." && part != ".." && !PathExists(candidate)) {
            const std::string dir = resolved.empty() ? std::string() : resolved;
            if (!dir.empty() && !IsDirectory(dir)) return n;
            const std::string match = FindEntryIgnoringCase(dir, part);
            if (match.empty()) return n;
            candidate = resolved + match;
        }
        resolved = candidate;
    }
    return PathExists(resolved) ? resolved : n;
}

bool FileExists(const std::string& name) {
    struct stat st;
    const std::string path = ResolveFileName(name);
    return !path.empty() && !ContainsNul(path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& name) {
    const std::string path = ResolveFileName(name);
    return !path.empty() && !ContainsNul(path) && IsDirectory(path);
}

std::string ExeName() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace orvane
