// The PDF file printer.
#include "platform/print/pdf_printer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/exceptions.h"
#include "platform/base/strings.h"
#include "platform/print/pdf_writer.h"

namespace orvane {

namespace {

// Counted in bytes before the number and extension are added; the longest result, with
// "-10000.pdf", is 130 bytes.
constexpr size_t MaxNameBytes = 120;
// Enough for any folder a person keeps; a folder full beyond it is an
// error rather than an endless search.
constexpr int MaxNameTries = 10000;

std::string PdfFolder() {
    // Read at each call, so a changed variable counts from the next job on. An empty value means
    // the current folder, like an unset one.
    const char* dir = std::getenv("ORVANE_PDF_DIR");
    return dir && *dir ? std::string(dir) : std::string(".");
}

// write may take fewer bytes than it was given, so the loop goes on from where it stopped. On
// false, errno is still the one of the failed write.
bool WriteAll(int fd, const unsigned char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Owns the descriptor and the file behind it. Finish keeps the file, Abort deletes it, and done_
// lets only one of them count; a job destroyed without a successful Finish leaves no file.
class PdfFileJob : public TPrintJobSink {
public:
    // The writer's sink holds this, so the job must stay at its address. writer_ is declared last,
    // so the fields the sink uses are ready before it is built.
    PdfFileJob(int fd, std::string path, const TPageGeometry& geometry)
        : fd_(fd), path_(std::move(path)), writer_(
                                               [this](const unsigned char* d, unsigned n) {
                                                   if (!WriteAll(fd_, d, n)) {
                                                       // Saved at once, as later calls may change errno
                                                       // before Explain puts it into a message.
                                                       writeErrno_ = errno;
                                                       return false;
                                                   }
                                                   return true;
                                               },
                                               geometry) {}
    ~PdfFileJob() override { Abort(); }

    PdfWriter* DirectPdf() override { return &writer_; }
    // Every sheet is drawn straight into the writer.
    void AddSheet(cairo_pattern_t*, std::vector<RecordedCall>) override {
        throw EPrinter("The PDF printer takes its pages drawn directly");
    }
    void AddPdfPage(PdfPage& page) override {
        try {
            writer_.AddPage(page);
        } catch (const EPrinter& e) {
            throw EPrinter(Explain(e));
        }
    }

    bool Finish(const std::function<bool()>& keepGoing) override {
        // Giving up here leaves the file and done_ as they are; Abort removes the file, at the
        // latest from the destructor.
        if (!keepGoing()) return false;
        if (writer_.Pages() == 0) {
            Abort(); // nothing to print: no empty file
            return true;
        }
        try {
            writer_.Finish();
        } catch (const EPrinter& e) {
            // done_ is still false here, so the half-written file is deleted when the job is
            // aborted or destroyed.
            throw EPrinter(Explain(e));
        }
        const int fd = fd_;
        // Forgotten before the close, so that no later path closes the number again. The result
        // matters: some file systems report a failed write only at close.
        fd_ = -1;
        if (::close(fd) != 0) {
            const int err = errno;
            ::unlink(path_.c_str());
            // With the name free again another job may take it, so Abort must not unlink this path
            // a second time.
            done_ = true;
            throw EPrinter("Cannot write the PDF file " + path_ + ": " + std::strerror(err));
        }
        done_ = true;
        return true;
    }

    void Abort() noexcept override {
        if (done_) return;
        done_ = true;
        // Before the close, so the writer has nothing left to send to a descriptor number that may
        // soon belong to another file.
        writer_.Abandon(); // nothing more reaches the file
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
    }

private:
    std::string Explain(const EPrinter& e) const {
        std::string m = e.Message() + " in " + path_;
        // Zero means that the sink never failed and the error arose elsewhere, so no system reason
        // is added.
        if (writeErrno_) m += ": " + std::string(std::strerror(writeErrno_));
        return m;
    }

    int fd_ = -1;
    std::string path_;
    int writeErrno_ = 0;
    bool done_ = false;
    PdfWriter writer_;
};

class PdfFilePrinter : public TPrintDestination {
public:
    explicit PdfFilePrinter(bool isDefault) : default_(isDefault) {}
    std::string Name() const override { return PdfPrinterName; }
    std::string Driver() const override { return "PDF"; }
    std::string Port() const override { return PdfFolder(); }
    bool IsDefault() const override { return default_; }

    TPrinterSettings DefaultSettings() override {
        const char* paper = std::getenv("ORVANE_PDF_PAPER");
        return PaperSettings(paper && SameText(paper, "letter") ? "Letter" : "A4", 600);
    }

    std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title,
                                           const TPrinterSettings& settings) override {
        const std::string dir = PdfFolder();
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0) throw EPrinter("The folder for PDF files does not exist: " + dir);
        if (!S_ISDIR(st.st_mode)) throw EPrinter("The place for PDF files is not a folder: " + dir);
        const std::string base = dir + "/" + PdfSafeFileName(title);
        // A title "Report" tries Report.pdf, then Report-2.pdf, Report-3.pdf and so on.
        for (int n = 1; n <= MaxNameTries; ++n) {
            const std::string path = n == 1 ? base + ".pdf" : base + "-" + std::to_string(n) + ".pdf";
            // O_EXCL makes the test and the creation one step: an existing file is not
            // overwritten, and two jobs with the same title cannot end up in one file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                // Until the job is built nothing owns fd, and a constructor that throws runs no
                // destructor, so the file is closed and removed here.
                try {
                    return std::make_unique<PdfFileJob>(fd, path, PageGeometry(settings));
                } catch (...) {
                    ::close(fd);
                    ::unlink(path.c_str());
                    throw;
                }
            }
            // Only a taken name is worth another number; a missing permission or a full disk would
            // fail the same way at each try.
            if (errno != EEXIST)
                throw EPrinter("Cannot create the PDF file " + path + ": " + std::strerror(errno));
        }
        throw EPrinter("No free file name for the PDF file " + base + ".pdf");
    }

private:
    bool default_;
};

} // namespace

std::shared_ptr<TPrintDestination> MakePdfFilePrinter(bool isDefault) {
    return std::make_shared<PdfFilePrinter>(isDefault);
}

std::string PdfSafeFileName(const std::string& title) {
    std::string s;
    s.reserve(title.size());
    // Read as unsigned, so the bytes of UTF-8 letters are not taken for control characters and
    // pass unchanged.
    for (unsigned char c : title) {
        const bool bad = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                         c == '"' || c == '<' || c == '>' || c == '|';
        s += bad ? '_' : static_cast<char>(c);
    }
    // A leading dot would hide the file, and a name of dots alone could mean a folder. " a/b. "
    // ends as "a_b".
    auto trimmable = [](char c) { return c == ' ' || c == '.'; };
    size_t b = 0, e = s.size();
    while (b < e && trimmable(s[b])) ++b;
    while (e > b && trimmable(s[e - 1])) --e;
    s = s.substr(b, e - b);
    if (s.size() > MaxNameBytes) {
        // s[cut] is the first byte dropped. If a two-byte letter lies at 119 and 120, s[120] is a
        // continuation byte, so cut goes back to 119 and the whole letter goes. The cut can expose
        // a space or dot, hence the second trim.
        size_t cut = MaxNameBytes;
        // Back up to the start of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
        s.resize(cut);
        while (!s.empty() && trimmable(s.back())) s.pop_back();
    }
    return s.empty() ? std::string("document") : s;
}

} // namespace orvane
