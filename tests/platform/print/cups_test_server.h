// A private CUPS scheduler for the printing tests: cupsd in the foreground
// with its configuration, spool, cache, state and logs in a temporary
// folder, listening on 127.0.0.1 at a free port only (no browsing, no web
// interface, no authentication, no administration over the network). Its
// queues:
//   orvane-raw     a raw queue (the default destination) whose socket
//                  device is a listener of the test (JobCapture)
//   orvane-pdf     cups-filters' generic PDF PPD (Letter), writing a file
//   orvane-closed  a raw queue that does not accept jobs
// The server is stopped by its process id, and dies with the test program.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace orvane::print_test {

// The printer behind the raw queue: a listener on 127.0.0.1 that keeps
// what each connection sent.
class JobCapture {
public:
    JobCapture() = default;
    ~JobCapture() { Stop(); }
    JobCapture(const JobCapture&) = delete;
    JobCapture& operator=(const JobCapture&) = delete;

    bool Start(std::string* why);
    void Stop();
    int Port() const { return port_; }
    // Connections made so far (a job the backend began counts at once).
    size_t Connections() const;
    // What the finished connections sent, in order.
    std::vector<std::string> Jobs() const;
    // Waits, at most `seconds`, until n connections have finished.
    bool WaitForJobs(size_t n, double seconds) const;

private:
    void Run();

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    size_t connections_ = 0;
    std::vector<std::string> jobs_;
};

// A job as the server reports it.
struct ServerJob {
    int Id = 0;
    std::string Name;
    int State = 0;          // ipp_jstate_t
    int KOctets = -1;       // document data the server accepted, in KiB
    bool Processed = false; // it was ever handed to a filter or backend
    std::string ColorMode;
};

class CupsTestServer {
public:
    static constexpr const char* RawQueue = "orvane-raw";
    static constexpr const char* PdfQueue = "orvane-pdf";
    static constexpr const char* ClosedQueue = "orvane-closed";

    CupsTestServer() = default;
    ~CupsTestServer() { Stop(); }
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // False, with the reason, when cupsd or a part the queues need is
    // missing or the server does not come up.
    bool Start(std::string* why);
    void Stop();
    bool Running() const { return pid_ > 0; }
    // Stops and resumes the server process, for a server that stops
    // answering (Thaw may come from another thread).
    void Freeze();
    void Thaw();

    int Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string ConfigFolder() const { return folder_ + "/conf"; }
    std::string PdfOutput() const { return folder_ + "/out/orvane-pdf.out"; }
    // A message bus address where there is none: whoever is given it (the
    // server, and the clients while they list printers) finds no bus, so
    // nothing is announced to the machine and no printers are browsed for
    // on the network.
    std::string NoBusAddress() const { return "unix:path=" + folder_ + "/state/no-bus"; }
    JobCapture& Capture() { return capture_; }

    // The queue's jobs, asked of the server directly.
    std::vector<ServerJob> Jobs(const std::string& queue) const;
    std::optional<ServerJob> FindJob(const std::string& queue, const std::string& name) const;
    // Waits, at most `seconds`, until the job named `name` has ended
    // (completed, cancelled or aborted) and answers it as it then stands.
    std::optional<ServerJob> WaitForJobEnd(const std::string& queue, const std::string& name,
                                           double seconds) const;
    // Whether the server holds part of a request body that is still coming
    // (a document being received).
    bool ReceivingData() const;
    // The end of the server's error log, for failure messages.
    std::string LogTail(size_t lines = 30) const;

private:
    bool WriteConfig(std::string* why);
    bool Spawn(std::string* why);
    // 1 ready, 0 gone (port taken: try another), -1 failed.
    int WaitUntilListening(std::string* why);
    void Kill();

    std::string cupsd_, ppd_, folder_;
    int port_ = 0;
    pid_t pid_ = 0;
    std::atomic<bool> frozen_{false};
    JobCapture capture_;
};

} // namespace orvane::print_test
