// The baseline loops of the bench: only the socket calls, no console work.
//   socket_probe bulk PORT COMMAND BUFFER [write]
//                                           send COMMAND, receive with a
//                                           BUFFER-byte buffer until closed;
//                                           with "write", write what each
//                                           receive brought to standard output
//                                           in one write
//   socket_probe roundtrip PORT COUNT       COUNT times: send "x", receive
//                                           until the reply ends in "Ok"
//   socket_probe connect PORT               connect, print "Ok> ", leave
//   socket_probe peak FILE COMMAND...       run COMMAND on our standard
//                                           streams and write its peak
//                                           resident memory (KiB) into FILE
// A process's peak counts the memory of the one that started it, as it was
// then; started from here, a small process, the peak is the command's own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int connect_to(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    return s;
}

bool write_all(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(1, data, size);
        if (n < 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int peak_of(char** command, const char* file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return 1;
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%ld\n", usage.ru_maxrss);
        std::fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    if (mode == "peak")
        return argc < 4 ? 2 : peak_of(argv + 3, argv[2]);
    const int s = connect_to(std::atoi(argv[2]));
    if (mode == "connect") {
        std::fputs("Ok> ", stdout);
        return 0;
    }
    if (mode == "bulk" && (argc == 5 || argc == 6)) {
        std::vector<char> buffer(static_cast<std::size_t>(std::atoi(argv[4])));
        const bool write = argc == 6;
        ::send(s, argv[3], std::strlen(argv[3]), MSG_NOSIGNAL);
        ssize_t n;
        while ((n = ::recv(s, buffer.data(), buffer.size(), 0)) > 0)
            if (write && !write_all(buffer.data(), static_cast<std::size_t>(n)))
                return 1;
        return 0;
    }
    if (mode == "roundtrip" && argc == 4) {
        char buffer[501];
        for (int i = std::atoi(argv[3]); i > 0; --i) {
            ::send(s, "x", 1, MSG_NOSIGNAL);
            for (;;) {
                ssize_t n = ::recv(s, buffer, 500, 0);
                if (n <= 0)
                    return 1;
                if (n >= 2 && buffer[n - 2] == 'O' && buffer[n - 1] == 'k')
                    break;
            }
        }
        return 0;
    }
    return 2;
}
