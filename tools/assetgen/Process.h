#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace assetgen {

// Runs a program (looked up in PATH) with the given arguments, no shell involved. `env` holds
// "NAME=value" entries that replace or add to the generator's own environment for the child.
// Returns the exit status, or -1 when it could not be started.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

bool programAvailable(const std::string& name);

// A child process whose standard input is a pipe we write to.
class PipedProcess
{
public:
    explicit PipedProcess(const std::vector<std::string>& argv);
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    bool ok() const { return pid > 0 && fd >= 0; }
    bool write(const void* data, size_t size);
    int finish(); // closes the pipe and waits; the exit status or -1

private:
    int pid = -1;
    int fd = -1;
};

} // namespace assetgen
