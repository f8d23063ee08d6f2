#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// A real peer for a test: a /usr/bin/python3 program (http.server, pyftpdlib,
// or a script) listening on 127.0.0.1. Started on a free port, waited for
// until it accepts connections (bounded), killed when the object goes.
class PythonPeer {
public:
    // args are passed after /usr/bin/python3; the text "{port}" in any of
    // them is replaced by the chosen port. logPath receives stdout+stderr.
    PythonPeer(std::vector<std::string> args, const std::string& logPath = "/dev/null");
    ~PythonPeer();
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    bool Ok() const { return ready_; }
    int Port() const { return port_; }
    void Stop();

    // A port on 127.0.0.1 that nothing listens on right now.
    static int FreePort();
    static bool Accepts(int port);

    // HTTP server of Python's standard library serving dir.
    static std::vector<std::string> HttpServer(const std::string& dir);
    // pyftpdlib with one user and write rights on root; -V logs each command.
    static std::vector<std::string> FtpServer(const std::string& root, const std::string& user,
                                              const std::string& password);

private:
    void Start(std::vector<std::string> args, const std::string& logPath);

    pid_t pid_ = -1;
    int port_ = 0;
    bool ready_ = false;
};
