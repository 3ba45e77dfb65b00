// CUPS destinations and job submission.
#include "platform/print/cups_printer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>

#include "platform/base/exceptions.h"
#include "platform/print/cups_library.h"
#include "platform/print/pdf_writer.h"

namespace orvane {

namespace {

constexpr size_t ChunkBytes = 64 * 1024;

// How often a wait on a silent server looks up to ask the abort procedure
// and the clock.
constexpr double TickSeconds = 0.1;

CupsWaits& Waits() {
    static CupsWaits waits;
    return waits;
}

using Clock = std::chrono::steady_clock;

// "30 seconds", "0.5 seconds": whole or tenths, whatever the locale.
std::string SecondsText(double seconds) {
    const long long tenths = std::llround(seconds * 10);
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
    return s + (tenths == 10 ? " second" : " seconds");
}

// The server the client settings name (CUPS_SERVER, client.conf), as a
// user would write it.
std::string ServerText(const CupsLibrary& cups) {
    const char* host = cups.cupsServer();
    std::string s = host && *host ? host : "localhost";
    if (s[0] != '/') s += ":" + std::to_string(cups.ippPort());
    return s;
}

// A connection of our own to the print server. Its waits are bounded:
// libcups calls OnTimeout whenever the server has been silent for a tick,
// and the current step ends once its time is up or the abort procedure
// answers false.
class CupsConnection {
public:
    explicit CupsConnection(const CupsLibrary& cups) : cups_(cups) {}
    ~CupsConnection() { Drop(); }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    // Connects within the listing bound; false when the server cannot be
    // reached (Reason says so).
    bool Open() {
        Drop();
        const int msec = static_cast<int>(Waits().ListSeconds * 1000);
        http_ = cups_.httpConnect2(cups_.cupsServer(), cups_.ippPort(), nullptr, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, msec, nullptr);
        if (http_) cups_.httpSetTimeout(http_, TickSeconds, &CupsConnection::OnTimeout, this);
        return http_ != nullptr;
    }
    http_t* get() const { return http_; }

    // Starts one step of the talk: its waits end after `seconds` of silence
    // (TimedOut) or when keepGoing answers false (Stopped).
    void Step(double seconds, const std::function<bool()>* keepGoing = nullptr) {
        seconds_ = seconds;
        deadline_ = Clock::now() +
                    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        keepGoing_ = keepGoing;
        stopped_ = timedOut_ = false;
    }
    bool Stopped() const { return stopped_; }
    bool TimedOut() const { return timedOut_; }

    // Closes the connection in whatever state it is: a request left
    // unfinished is dropped by the server with everything it received.
    void Drop() noexcept {
        if (!http_) return;
        cups_.httpShutdown(http_);
        cups_.httpClose(http_);
        http_ = nullptr;
    }

    // Raises what the abort procedure raised while libcups was waiting.
    void RethrowFromCallback() {
        if (!error_) return;
        std::exception_ptr e = error_;
        error_ = nullptr;
        std::rethrow_exception(e);
    }

    // Why the last request failed, in words a user can act on: what went
    // wrong on the way in our words, else the server's own message.
    std::string Reason() const {
        if (timedOut_) return "the print server did not answer within " + SecondsText(seconds_);
        if (!http_) return NotReachable();
        switch (const int err = cups_.httpError(http_)) {
        case 0: break;
        case ETIMEDOUT: return "the print server did not answer in time";
        case ECONNREFUSED:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETUNREACH: return NotReachable();
        case EPIPE:
        case ECONNRESET: return "the print server at " + ServerText(cups_) + " closed the connection";
        default:
            return "the connection to the print server at " + ServerText(cups_) + " failed (" +
                   std::strerror(err) + ")";
        }
        const ipp_status_t status = cups_.cupsLastError();
        switch (status) {
        // What libcups says of these is a bare HTTP status.
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
            return "the print server does not let this user print there";
        case IPP_STATUS_ERROR_CUPS_PKI:
        case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
            return "no secure connection to the print server could be made";
        default: break;
        }
        // The server names the printer and the cause, in the user's language.
        const char* e = cups_.cupsLastErrorString();
        if (e && *e && std::strcmp(e, std::strerror(0)) != 0) return e;
        switch (status) {
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_GONE: return "the printer is no longer there on the print server";
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return "the printer is not accepting jobs";
        case IPP_STATUS_ERROR_BUSY:
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        case IPP_STATUS_ERROR_TEMPORARY: return "the print server is busy; try again later";
        default: return std::string("the print server answered ") + cups_.ippErrorString(status);
        }
    }

private:
    std::string NotReachable() const {
        return "the print server at " + ServerText(cups_) + " is not running or cannot be reached";
    }

    static int OnTimeout(http_t*, void* data) {
        auto* self = static_cast<CupsConnection*>(data);
        if (self->keepGoing_) {
            // An exception must not cross libcups' C frames.
            bool goOn = false;
            try {
                goOn = (*self->keepGoing_)();
            } catch (...) {
                self->error_ = std::current_exception();
            }
            if (!goOn) {
                self->stopped_ = true;
                return 0;
            }
        }
        if (Clock::now() >= self->deadline_) {
            self->timedOut_ = true;
            return 0;
        }
        return 1;
    }

    const CupsLibrary& cups_;
    http_t* http_ = nullptr;
    Clock::time_point deadline_{};
    double seconds_ = 0;
    const std::function<bool()>* keepGoing_ = nullptr;
    bool stopped_ = false;
    bool timedOut_ = false;
    std::exception_ptr error_;
};

// Device pixels for a length in 0.01 mm, held to the paper limit before it
// meets a 32-bit integer.
int32_t Pixels(int hundredthsMm, int dpi) {
    if (hundredthsMm <= 0) return 0;
    const double px = std::round(static_cast<double>(hundredthsMm) * dpi / 2540.0);
    return static_cast<int32_t>(std::min<double>(px, MaxPaperPixels));
}

// The length of the UTF-8 sequence that starts at s[i], or 0 when the bytes
// there are not a well-formed one (overlong forms, surrogates and values
// beyond U+10FFFF included).
size_t Utf8Length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// One destination copied out of the list CUPS answered, kept for the
// printer object's life.
class CupsDest {
public:
    CupsDest(const CupsLibrary& cups, cups_dest_t* source) : cups_(cups) {
        cups_.cupsCopyDest(source, 0, &dests_);
    }
    ~CupsDest() { cups_.cupsFreeDests(1, dests_); }
    CupsDest(const CupsDest&) = delete;
    CupsDest& operator=(const CupsDest&) = delete;
    cups_dest_t* get() const { return dests_; }
    const CupsLibrary& cups() const { return cups_; }

private:
    const CupsLibrary& cups_;
    cups_dest_t* dests_ = nullptr;
};

class DestInfo {
public:
    DestInfo(const CupsLibrary& cups, http_t* http, cups_dest_t* dest)
        : cups_(cups), info_(cups.cupsCopyDestInfo(http, dest)) {}
    ~DestInfo() {
        if (info_) cups_.cupsFreeDestInfo(info_);
    }
    DestInfo(const DestInfo&) = delete;
    DestInfo& operator=(const DestInfo&) = delete;
    cups_dinfo_t* get() const { return info_; }

private:
    const CupsLibrary& cups_;
    cups_dinfo_t* info_;
};

// The print-color-mode values a destination advertises (none: unknown).
std::vector<std::string> ColorModes(const CupsLibrary& cups, http_t* http, cups_dest_t* dest,
                                    cups_dinfo_t* info) {
    std::vector<std::string> modes;
    if (ipp_attribute_t* a = cups.cupsFindDestSupported(http, dest, info, "print-color-mode")) {
        const int n = std::min(cups.ippGetCount(a), 32);
        for (int i = 0; i < n; ++i)
            if (const char* v = cups.ippGetString(a, i, nullptr)) modes.emplace_back(v);
    }
    return modes;
}

class CupsOptions {
public:
    explicit CupsOptions(const CupsLibrary& cups) : cups_(cups) {}
    ~CupsOptions() { cups_.cupsFreeOptions(count_, options_); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;
    void Add(const std::string& name, const std::string& value) {
        count_ = cups_.cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

private:
    const CupsLibrary& cups_;
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// Cancels a job over a fresh connection, best effort: the job it is called
// for has no finished document, so it cannot print even when the server
// does not hear of the cancel.
void CancelJob(const CupsLibrary& cups, cups_dest_t* dest, int jobId) noexcept {
    if (jobId <= 0) return;
    CupsConnection c(cups);
    if (!c.Open()) return;
    c.Step(Waits().ListSeconds);
    cups.cupsCancelDestJob(c.get(), dest, jobId);
}

class CupsJob : public TPrintJobSink {
public:
    CupsJob(std::shared_ptr<CupsDest> dest, std::string title, const TPrinterSettings& settings)
        : dest_(std::move(dest)), title_(CupsJobName(title)), settings_(settings), spool_(std::tmpfile()) {
        if (!spool_) throw EPrinter("Cannot create the spool file for the print job");
        try {
            writer_ = std::make_unique<PdfWriter>(
                [this](const unsigned char* d, unsigned n) { return std::fwrite(d, 1, n, spool_) == n; },
                PageGeometry(settings_));
        } catch (...) {
            // The destructor does not run for a job that was never made.
            std::fclose(spool_);
            throw;
        }
    }
    ~CupsJob() override { Abort(); }

    PdfWriter* DirectPdf() override { return writer_.get(); }
    // Every sheet is drawn straight into the writer.
    void AddSheet(cairo_pattern_t*, std::vector<RecordedCall>) override {
        throw EPrinter("The printer takes its pages drawn directly");
    }
    void AddPdfPage(PdfPage& page) override { writer_->AddPage(page); }

    bool Finish(const std::function<bool()>& keepGoing) override {
        if (writer_->Pages() == 0) {
            Abort();
            return true;
        }
        writer_->Finish();
        if (std::fflush(spool_) != 0) throw EPrinter("Cannot write the spool file for the print job");
        std::rewind(spool_);
        if (!keepGoing()) return false;
        const bool delivered = Deliver(keepGoing);
        Close();
        return delivered;
    }

    void Abort() noexcept override { Close(); }

private:
    // Hands the spooled document to the server; false when the abort
    // procedure stopped it. The document goes as not the last one and the
    // job is closed only once it arrived whole; a stop, a failure or an
    // exception on the way drops the unfinished request (the server throws
    // away what it received) and cancels the job, so it never prints.
    bool Deliver(const std::function<bool()>& keepGoing) {
        const double stepSeconds = Waits().JobSeconds;
        const CupsLibrary& cups = dest_->cups();
        cups_dest_t* dest = dest_->get();
        CupsConnection c(cups);
        int jobId = 0;
        struct CancelUnlessDone {
            const CupsLibrary& cups;
            CupsConnection& c;
            cups_dest_t* dest;
            const int& jobId;
            bool done = false;
            ~CancelUnlessDone() {
                if (done) return;
                c.Drop();
                CancelJob(cups, dest, jobId);
            }
        } guard{cups, c, dest, jobId};
        // Each step ends with the server's answer, a stop, a timeout or an
        // exception the abort procedure raised meanwhile.
        const auto step = [&] { c.Step(stepSeconds, &keepGoing); };
        const auto failed = [&](bool ok, const char* what) {
            c.RethrowFromCallback();
            if (c.Stopped()) return true;
            if (!ok) throw EPrinter(what + c.Reason());
            return false;
        };

        if (!c.Open()) throw EPrinter("The printer cannot be reached: " + c.Reason());
        step();
        DestInfo info(cups, c.get(), dest);
        if (failed(info.get() != nullptr, "The printer cannot be reached: ")) return false;

        CupsOptions options(cups);
        options.Add("copies", std::to_string(settings_.Copies));
        const std::string mode = CupsColorMode(settings_.Color, ColorModes(cups, c.get(), dest, info.get()));
        if (!mode.empty()) options.Add("print-color-mode", mode);
        if (!settings_.PaperName.empty()) options.Add("media", settings_.PaperName);
        for (const auto& [name, value] : settings_.Options) options.Add(name, value);

        step();
        const ipp_status_t created = cups.cupsCreateDestJob(c.get(), dest, info.get(), &jobId, title_.c_str(),
                                                            options.count(), options.get());
        if (failed(created <= IPP_STATUS_OK_CONFLICTING && jobId > 0, "The printer refused the job: "))
            return false;

        step();
        const http_status_t started = cups.cupsStartDestDocument(
            c.get(), dest, info.get(), jobId, title_.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 0);
        if (failed(started == HTTP_STATUS_CONTINUE, "The printer refused the document: ")) return false;

        std::vector<char> buffer(ChunkBytes);
        for (;;) {
            const size_t n = std::fread(buffer.data(), 1, buffer.size(), spool_);
            if (n == 0) break;
            step();
            const http_status_t sent = cups.cupsWriteRequestData(c.get(), buffer.data(), n);
            if (failed(sent == HTTP_STATUS_CONTINUE, "Sending the job to the printer failed: ")) return false;
            // The spooler is busy with us: let the windows go on meanwhile.
            if (!keepGoing()) return false;
        }
        if (std::ferror(spool_)) throw EPrinter("Cannot read the spool file for the print job");

        step();
        const ipp_status_t finished = cups.cupsFinishDestDocument(c.get(), dest, info.get());
        if (failed(finished <= IPP_STATUS_OK_CONFLICTING, "The printer did not take the job: ")) return false;

        step();
        const ipp_status_t closed = cups.cupsCloseDestJob(c.get(), dest, info.get(), jobId);
        if (failed(closed <= IPP_STATUS_OK_CONFLICTING, "The printer did not take the job: ")) return false;
        guard.done = true;
        return true;
    }

    void Close() noexcept {
        writer_.reset();
        if (spool_) std::fclose(spool_);
        spool_ = nullptr;
    }

    std::shared_ptr<CupsDest> dest_;
    std::string title_;
    TPrinterSettings settings_;
    std::FILE* spool_ = nullptr;
    std::unique_ptr<PdfWriter> writer_;
};

class CupsPrinter : public TPrintDestination {
public:
    CupsPrinter(const CupsLibrary& cups, cups_dest_t* source)
        : dest_(std::make_shared<CupsDest>(cups, source)) {
        cups_dest_t* d = dest_->get();
        name_ = d->name ? d->name : "";
        if (d->instance) name_ += "/" + std::string(d->instance);
        default_ = d->is_default != 0;
        const char* uri = cups.cupsGetOption("device-uri", d->num_options, d->options);
        port_ = uri ? uri : name_;
    }
    std::string Name() const override { return name_; }
    std::string Driver() const override { return "CUPS"; }
    std::string Port() const override { return port_; }
    bool IsDefault() const override { return default_; }

    TPrinterSettings DefaultSettings() override {
        const CupsLibrary& cups = dest_->cups();
        cups_dest_t* d = dest_->get();
        // An unreachable queue still prints (to its spool) once it comes back.
        const TPrinterSettings fallback = PaperSettings("A4", 600);
        CupsConnection c(cups);
        if (!c.Open()) return fallback;
        c.Step(Waits().ListSeconds);
        http_t* http = c.get();
        DestInfo info(cups, http, d);
        if (!info.get()) return fallback;
        int dpiX = 600, dpiY = 600;
        if (ipp_attribute_t* res = cups.cupsFindDestDefault(http, d, info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int y = 0;
            const int x = cups.ippGetResolution(res, 0, &y, &units);
            const int32_t gotX = CupsResolutionDpi(x, units == IPP_RES_PER_CM);
            const int32_t gotY = CupsResolutionDpi(y, units == IPP_RES_PER_CM);
            if (gotX > 0) dpiX = gotX;
            dpiY = gotY > 0 ? gotY : dpiX;
        }
        cups_size_t size{};
        const bool haveSize = cups.cupsGetDestMediaDefault(http, d, info.get(), 0, &size) != 0;
        const bool color = CupsPrintsColor(ColorModes(cups, http, d, info.get()));
        if (!haveSize) return CupsPaperSettings("", 0, 0, 0, 0, 0, 0, dpiX, dpiY, color);
        return CupsPaperSettings(size.media, size.width, size.length, size.left, size.top, size.right,
                                 size.bottom, dpiX, dpiY, color);
    }

    std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title,
                                           const TPrinterSettings& settings) override {
        return std::make_unique<CupsJob>(dest_, title, BoundedSettings(settings));
    }

private:
    std::shared_ptr<CupsDest> dest_;
    std::string name_, port_;
    bool default_ = false;
};

} // namespace

CupsWaits CurrentCupsWaits() { return Waits(); }

CupsWaits SetCupsWaits(const CupsWaits& waits) {
    const CupsWaits old = Waits();
    const auto bound = [](double s) { return std::isnan(s) ? 0.1 : std::clamp(s, 0.1, 600.0); };
    Waits().ListSeconds = bound(waits.ListSeconds);
    Waits().JobSeconds = bound(waits.JobSeconds);
    return old;
}

bool CupsPrintsColor(const std::vector<std::string>& colorModes) {
    return colorModes.empty() || std::find(colorModes.begin(), colorModes.end(), "color") != colorModes.end();
}

std::string CupsColorMode(bool color, const std::vector<std::string>& colorModes) {
    const std::string want = color ? "color" : "monochrome";
    return std::find(colorModes.begin(), colorModes.end(), want) != colorModes.end() ? want : std::string();
}

TPrinterSettings CupsPaperSettings(const std::string& media, int width, int length, int left, int top,
                                   int right, int bottom, int dpiX, int dpiY, bool color) {
    dpiX = std::clamp(dpiX, MinPrinterResolution, MaxPrinterResolution);
    dpiY = std::clamp(dpiY, MinPrinterResolution, MaxPrinterResolution);
    TPrinterSettings s;
    if (media.empty() || width <= 0 || length <= 0) {
        // Both sides at their own resolution, for printers of unequal dots.
        s = PaperSettings("A4", dpiX);
        s.PaperHeight = PaperSettings("A4", dpiY).PaperHeight;
    } else {
        s.PaperName = media;
        s.PaperWidth = Pixels(width, dpiX);
        s.PaperHeight = Pixels(length, dpiY);
        s.MarginLeft = Pixels(left, dpiX);
        s.MarginRight = Pixels(right, dpiX);
        s.MarginTop = Pixels(top, dpiY);
        s.MarginBottom = Pixels(bottom, dpiY);
    }
    s.ResolutionX = dpiX;
    s.ResolutionY = dpiY;
    s.Color = color;
    return BoundedSettings(s);
}

int32_t CupsResolutionDpi(int value, bool perCm) {
    const double dpi = std::round(perCm ? value * 2.54 : static_cast<double>(value));
    return dpi >= MinPrinterResolution && dpi <= MaxPrinterResolution ? static_cast<int32_t>(dpi) : 0;
}

std::string CupsJobName(const std::string& title) {
    constexpr size_t MaxBytes = 255;
    std::string out;
    for (size_t i = 0; i < title.size();) {
        const size_t n = Utf8Length(title, i);
        const size_t take = n == 0 ? 1 : n;
        if (out.size() + take > MaxBytes) break;
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (n == 0)
            out += '?';
        else if (c < 0x20 || c == 0x7F)
            out += ' ';
        else
            out.append(title, i, n);
        i += take;
    }
    return out;
}

std::vector<std::shared_ptr<TPrintDestination>> CupsPrintDestinations() {
    std::vector<std::shared_ptr<TPrintDestination>> list;
    const char* off = std::getenv("ORVANE_NO_CUPS");
    if (off && *off) return list;
    // Only now is libcups opened; without it there are no CUPS printers.
    const CupsLibrary* cups = Cups();
    if (!cups) return list;
    // No scheduler, no printers: the list is simply empty; so is it when
    // the server does not answer within the listing bound.
    CupsConnection c(*cups);
    if (!c.Open()) return list;
    c.Step(Waits().ListSeconds);
    cups_dest_t* dests = nullptr;
    const int n = cups->cupsGetDests2(c.get(), &dests);
    for (int i = 0; i < n && dests; ++i) list.push_back(std::make_shared<CupsPrinter>(*cups, &dests[i]));
    if (dests) cups->cupsFreeDests(n, dests);
    return list;
}

} // namespace orvane
