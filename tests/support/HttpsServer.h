#pragma once
// Starts the test HTTPS server (tests/fixtures/http/test_server.py) on 127.0.0.1 with a
// certificate authority and a server certificate made for the test by openssl. Files
// put in Files() are served by name. Nothing here reaches beyond the loopback address.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/TempFolder.h"

namespace testsupport {

class HttpsServer {
 public:
  explicit HttpsServer(const std::string& script) {
    const std::string& r = folder_.Root();
    std::filesystem::create_directory(Files());
    // A CA, and a server certificate for 127.0.0.1 signed by it.
    std::string cmd =
        "cd '" + r + "' && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestCA "
        "-keyout ca.key -out ca.pem >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr >/dev/null 2>&1 && "
        "printf 'subjectAltName=IP:127.0.0.1\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile ext.cnf -out server.pem >/dev/null 2>&1 && "
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Other -keyout other.key -out other.pem >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that is killed takes its server with it
      std::string cert = r + "server.pem", key = r + "server.key", port = r + "port";
      std::string files = Files();
      execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), files.c_str(), port.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::ifstream in(r + "port");
      if (in >> port_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (port_ == 0) throw std::runtime_error("test server did not start");
  }
  ~HttpsServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::string CaFile() const { return folder_.Root() + "ca.pem"; }
  // A CA that did not sign the server's certificate.
  std::string OtherCaFile() const { return folder_.Root() + "other.pem"; }
  std::string Files() const { return folder_.Root() + "files/"; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(Files() + name, std::ios::binary) << bytes;
  }
  static const char* Login() { return "tester"; }
  static const char* Password() { return "s3cret"; }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
