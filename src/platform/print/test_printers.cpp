// Fake printers for tests.
#include "platform/print/test_printers.h"

#include <cairo.h>

#include "platform/base/exceptions.h"

namespace orvane {

namespace {

// Shared by every test printer and running job. A job finds its record by its position in jobs
// together with generation, never by address, because opening another job may move the vector's
// elements.
struct HookState {
    bool installed = false;
    std::vector<std::shared_ptr<TPrintDestination>> printers;
    std::vector<TRecordedJob> jobs;
    // Changes whenever the records are dropped, so a running job never
    // writes into a record that is not its own.
    uint64_t generation = 0;
};

// Never destroyed: the global printer object may still end a job on a test
// printer while the program's statics go away.
HookState& Hook() {
    static HookState* state = new HookState;
    return *state;
}

class TestJob : public TPrintJobSink {
public:
    // Copies what it needs from the printer, so the job can outlive the destination that opened it
    // when the list is replaced.
    TestJob(size_t index, const TTestPrinter& printer, const TPrinterSettings& settings)
        : index_(index), generation_(Hook().generation), failDeliver_(printer.FailDeliver),
          failSheet_(printer.FailSheet), failSheetAt_(printer.FailSheetAt),
          geometry_(PageGeometry(settings)) {}
    ~TestJob() override { Abort(); }

    bool WantsCalls() const override { return true; }

    void AddSheet(cairo_pattern_t* sheet, std::vector<RecordedCall> calls) override {
        // Counted before the failure check, so with FailSheetAt = 2 the first sheet is recorded
        // and the second throws before anything of it is stored.
        ++sheetsHanded_;
        if (!failSheet_.empty() && sheetsHanded_ == failSheetAt_) throw EPrinter(failSheet_);
        TRecordedJob* job = Job();
        // A sheet is dropped silently once its record was cleared or the job has ended.
        if (!job || done_) return;
        TRecordedSheet s;
        s.Calls = std::move(calls);
        s.Picture = std::make_shared<TMetafile>();
        s.Picture->SetPicture(sheet, geometry_.PrintableWidth, geometry_.PrintableHeight, geometry_.DpiX,
                              geometry_.DpiY);
        job->Sheets.push_back(std::move(s));
    }

    // The question comes before the acted failure, so a cancelled job answers false even on a
    // printer set to fail delivery. On false or a throw done_ stays false, and the later Abort (at
    // the latest from the destructor) marks the record as aborted.
    bool Finish(const std::function<bool()>& keepGoing) override {
        if (!keepGoing()) return false;
        if (!failDeliver_.empty()) throw EPrinter(failDeliver_);
        done_ = true;
        if (TRecordedJob* job = Job()) job->Ended = true;
        return true;
    }

    // Runs at most once, and does nothing after a successful Finish; otherwise the destructor
    // would wipe the sheets of every finished job.
    void Abort() noexcept override {
        if (done_) return;
        done_ = true;
        if (TRecordedJob* job = Job()) {
            job->Aborted = true;
            job->Sheets.clear();
        }
    }

private:
    // The record, unless the jobs were cleared meanwhile.
    TRecordedJob* Job() const {
        // The index alone is not enough: a job opened at index 0 in generation 3 would, after a
        // clear and a new job, find that other job at index 0. Generation 4 no longer matches, so
        // it gets nullptr.
        auto& jobs = Hook().jobs;
        return Hook().generation == generation_ && index_ < jobs.size() ? &jobs[index_] : nullptr;
    }

    size_t index_;
    uint64_t generation_;
    std::string failDeliver_;
    std::string failSheet_;
    int failSheetAt_ = 1;
    int sheetsHanded_ = 0;
    TPageGeometry geometry_;
    bool done_ = false;
};

class TestPrinterDestination : public TPrintDestination {
public:
    explicit TestPrinterDestination(TTestPrinter printer) : printer_(std::move(printer)) {}
    std::string Name() const override { return printer_.Name; }
    std::string Driver() const override { return "Test"; }
    std::string Port() const override { return "test:" + printer_.Name; }
    bool IsDefault() const override { return printer_.IsDefault; }
    TPrinterSettings DefaultSettings() override { return printer_.Settings; }
    bool CanCreateContext(bool informationOnly) const override {
        return informationOnly ? !printer_.NoInformationContext : !printer_.NoDeviceContext;
    }

    std::unique_ptr<TPrintJobSink> OpenJob(const std::string& title,
                                           const TPrinterSettings& settings) override {
        // Thrown before the record is added, so a refused job leaves no trace in the list.
        if (!printer_.FailOpen.empty()) throw EPrinter(printer_.FailOpen);
        auto& jobs = Hook().jobs;
        TRecordedJob job;
        job.Printer = printer_.Name;
        job.Title = title;
        job.Settings = settings;
        jobs.push_back(std::move(job));
        return std::make_unique<TestJob>(jobs.size() - 1, printer_, settings);
    }

private:
    TTestPrinter printer_;
};

} // namespace

std::vector<std::u16string> TRecordedSheet::Texts() const {
    std::vector<std::u16string> out;
    for (const RecordedCall& c : Calls)
        if (c.Op == "ExtTextOutW" || c.Op == "ExtTextOutA") out.push_back(c.Text);
    return out;
}

TTestPrinter MakeTestPrinter(const std::string& name, int32_t dpi, int32_t paperWidth, int32_t paperHeight,
                             bool color, int32_t marginLeft, int32_t marginTop, int32_t marginRight,
                             int32_t marginBottom) {
    TTestPrinter p;
    p.Name = name;
    p.Settings.PaperName = "Custom";
    p.Settings.ResolutionX = p.Settings.ResolutionY = dpi;
    p.Settings.PaperWidth = paperWidth;
    p.Settings.PaperHeight = paperHeight;
    p.Settings.MarginLeft = marginLeft;
    p.Settings.MarginTop = marginTop;
    p.Settings.MarginRight = marginRight;
    p.Settings.MarginBottom = marginBottom;
    p.Settings.Color = color;
    return p;
}

void InstallTestPrinters(const std::vector<TTestPrinter>& printers) {
    HookState& h = Hook();
    h.installed = true;
    h.printers.clear();
    // Each destination keeps its own copy, so later changes to the caller's list have no effect.
    for (const TTestPrinter& p : printers) h.printers.push_back(std::make_shared<TestPrinterDestination>(p));
    h.jobs.clear();
    ++h.generation;
    // Last, because the printer object reads the list through InstalledTestPrinters.
    Printer().Refresh();
}

void RemoveTestPrinters() {
    HookState& h = Hook();
    h.installed = false;
    h.printers.clear();
    h.jobs.clear();
    ++h.generation;
    Printer().Refresh();
}

bool TestPrintersInstalled() { return Hook().installed; }

// Refers to the live list: opening a job can move its elements and clearing drops them, so keep no
// reference to a job across either.
const std::vector<TRecordedJob>& TestPrintJobs() { return Hook().jobs; }

void ClearTestPrintJobs() {
    Hook().jobs.clear();
    ++Hook().generation;
}

const std::vector<std::shared_ptr<TPrintDestination>>* InstalledTestPrinters() {
    // An installed but empty list answers a non-null pointer, which keeps "no printers" apart from
    // "use the system's".
    return Hook().installed ? &Hook().printers : nullptr;
}

} // namespace orvane
