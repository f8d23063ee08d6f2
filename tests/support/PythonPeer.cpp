/*
 * Runs a Python interpreter as a child process that serves on a free loopback port, for tests that
 * need a real peer. The constructor calls Start up to three times until the peer is ready. Start
 * picks a port, puts it into the arguments, forks and execs, then polls until the port accepts a
 * connection, the child exits or a minute passes. Stop ends the child with SIGTERM, then SIGKILL,
 * and the destructor calls it.
 */
#include "PythonPeer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

} // namespace

// Binding to port 0 lets the kernel choose an unused port, which getsockname reads back; 0 means
// no port could be had.
int PythonPeer::FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = Loopback(0);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        socklen_t len = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    if (fd >= 0)
        close(fd);
    return port;
}

bool PythonPeer::Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

std::vector<std::string> PythonPeer::HttpServer(const std::string& dir)
{
    return {"-m", "http.server", "--bind", "127.0.0.1", "--directory", dir, "{port}"};
}

std::vector<std::string> PythonPeer::FtpServer(const std::string& root, const std::string& user,
                                               const std::string& password)
{
    return {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "{port}", "-w", "-d", root,
            "-u", user, "-P", password, "-V"};
}

PythonPeer::PythonPeer(std::vector<std::string> args, const std::string& logPath)
{
    // Another test may take the free port before the server binds it; a
    // server that exits at once gets a new port, a few times.
    for (int attempt = 0; attempt < 3 && !ready_; ++attempt)
        Start(args, logPath);
}

void PythonPeer::Start(std::vector<std::string> args, const std::string& logPath)
{
    port_ = FreePort();
    if (port_ == 0)
        return;
    // Only the first "{port}" in each argument is replaced; 6 is the length of that marker.
    for (std::string& a : args) {
        const size_t at = a.find("{port}");
        if (at != std::string::npos)
            a.replace(at, 6, std::to_string(port_));
    }
    // argv points into the strings of args, so args must stay alive until execv.
    std::vector<char*> argv;
    static char python[] = "/usr/bin/python3";
    argv.push_back(python);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        setpgid(0, 0);
        execv(argv[0], argv.data());
        // If execv fails, _exit ends the child at once, without running the parent's exit handlers
        // or flushing its buffers a second time.
        _exit(127);
    }
    if (pid_ < 0)
        return;
    // Up to a minute for the interpreter to start listening (a busy machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A child that has already exited counts as a failed start; clearing pid_ makes Stop do
        // nothing and lets the constructor retry with a new port.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        ready_ = Accepts(port_);
        if (!ready_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ready_)
        Stop();
}

void PythonPeer::Stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // 100 polls of 20 ms give the server about two seconds to exit after SIGTERM.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    // The blocking wait reaps the killed child so that no zombie remains.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

PythonPeer::~PythonPeer()
{
    Stop();
}
