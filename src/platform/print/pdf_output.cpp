// The file layer of our PDF output.
#include "platform/print/pdf_output.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "platform/base/code_page.h"
#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// Bytes gathered before they go to the sink.
constexpr size_t FlushSize = 64 * 1024;
// zlib's level for page content, pictures and fonts: the fastest levels
// give files a fifth larger for a third of the time.
constexpr int DeflateLevel = 3;

} // namespace

PdfOutput::PdfOutput(WriteFunction write) : write_(std::move(write)) {
    // The comment's bytes above 127 tell transfer programs the file is binary.
    Put("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

int PdfOutput::Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfOutput::Begin(int id) {
    if (id <= 0 || static_cast<size_t>(id) >= offsets_.size())
        throw EInvalidOperation("PDF object not reserved");
    offsets_[static_cast<size_t>(id)] = Size();
    std::string head;
    AppendPdfInt(head, id);
    head += " 0 obj\n";
    Put(head);
}

void PdfOutput::Object(int id, std::string_view body) {
    Begin(id);
    Put(body);
    Put("\nendobj\n");
}

void PdfOutput::Stream(int id, std::string_view entries, std::string_view data, bool compress) {
    std::string_view bytes = data;
    if (compress && !data.empty()) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        deflated_.resize(size);
        if (compress2(reinterpret_cast<Bytef*>(deflated_.data()), &size,
                      reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                      DeflateLevel) != Z_OK)
            throw EOutOfResources("Cannot compress a PDF stream");
        bytes = std::string_view(deflated_.data(), size);
    } else {
        compress = false;
    }
    Begin(id);
    std::string dict = "<<";
    dict += entries;
    dict += "/Length ";
    AppendPdfInt(dict, static_cast<int64_t>(bytes.size()));
    if (compress) dict += "/Filter/FlateDecode";
    dict += ">>\nstream\n";
    Put(dict);
    Put(bytes);
    Put("\nendstream\nendobj\n");
    if (deflated_.capacity() > 4 * FlushSize) std::string().swap(deflated_);
}

void PdfOutput::Finish(int root, int info) {
    const uint64_t xref = Size();
    std::string table = "xref\n0 ";
    AppendPdfInt(table, static_cast<int64_t>(offsets_.size()));
    table += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) {
            table += "0000000000 65535 f \n";
        } else {
            // Ten digits, zero padded: the table's entries are 20 bytes each.
            char entry[21] = "0000000000 00000 n \n";
            uint64_t at = offsets_[i];
            for (int d = 9; d >= 0 && at; --d, at /= 10) entry[d] = static_cast<char>('0' + at % 10);
            table.append(entry, 20);
        }
        if (table.size() >= FlushSize) {
            Put(table);
            table.clear();
        }
    }
    table += "trailer\n<</Size ";
    AppendPdfInt(table, static_cast<int64_t>(offsets_.size()));
    table += "/Root ";
    AppendPdfRef(table, root);
    if (info > 0) {
        table += "/Info ";
        AppendPdfRef(table, info);
    }
    table += ">>\nstartxref\n";
    AppendPdfInt(table, static_cast<int64_t>(xref));
    table += "\n%%EOF\n";
    Put(table);
    Flush();
}

void PdfOutput::Put(std::string_view bytes) {
    if (failed_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= FlushSize) Flush();
}

void PdfOutput::Flush() {
    if (failed_ || buffer_.empty()) return;
    size_t at = 0;
    while (at < buffer_.size()) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(buffer_.size() - at, 1u << 30));
        if (!write_(reinterpret_cast<const unsigned char*>(buffer_.data() + at), n)) {
            failed_ = true;
            buffer_.clear();
            return;
        }
        at += n;
    }
    written_ += buffer_.size();
    buffer_.clear();
}

void AppendPdfInt(std::string& out, int64_t v) {
    // Written backwards into a buffer and appended once: numbers are most of
    // a page's content.
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}

void AppendPdfNumber(std::string& out, double v) {
    constexpr double Limit = 32767.0 * 65536.0;
    if (!(v == v)) v = 0;
    v = std::clamp(v, -Limit, Limit);
    const int64_t scaled = PdfRoundHalfAway(v * 10000.0);
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    uint64_t whole = magnitude / 10000;
    uint32_t fraction = static_cast<uint32_t>(magnitude % 10000);
    char digits[32];
    char* const end = digits + sizeof digits;
    char* p = end;
    if (fraction != 0) {
        int places = 4; // trailing zeros of the fraction are not written
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        for (int i = 0; i < places; ++i) {
            *--p = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (scaled < 0) *--p = '-'; // never "-0": a zero has no sign here
    out.append(p, static_cast<size_t>(end - p));
}

void AppendPdfRef(std::string& out, int id) {
    AppendPdfInt(out, id);
    out += " 0 R";
}

std::string PdfTextString(std::string_view utf8) {
    static const char Hex[] = "0123456789ABCDEF";
    const std::u16string text = Utf8ToWide(utf8);
    std::string out = "<FEFF";
    out.reserve(out.size() + text.size() * 4 + 1);
    for (char16_t u : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(u >> shift) & 0xF];
    out += '>';
    return out;
}

std::string PdfName(std::string_view name) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (unsigned char c : name) {
        const bool regular = c > 0x20 && c < 0x7F && c != '#' && c != '/' && c != '(' && c != ')' &&
                             c != '<' && c != '>' && c != '[' && c != ']' && c != '{' && c != '}' && c != '%';
        if (regular) {
            out += static_cast<char>(c);
        } else {
            out += '#';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

} // namespace orvane
