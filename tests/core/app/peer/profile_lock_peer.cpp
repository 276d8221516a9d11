// Another start of the program for the profile lock's tests, in a process of its own:
//     kovi_profile_lock_peer DATA-FOLDER RUNTIME-FOLDER BOUND-SECONDS [ADDRESS…]
// claims the profile and prints what came of it ("owner", "handed-over", "refused",
// "unanswered"); as the owner it goes on and prints each later start's request as
// "request TOKEN|- ADDRESS…".
#include "core/app/profile_lock.h"

#include <giomm/init.h>
#include <glibmm/main.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    Gio::init();
    kovi::ProfileLock lock(argv[1], std::string(argv[2]));
    kovi::ProfileLock::Request request;
    for (int i = 4; i < argc; ++i)
        request.addresses.emplace_back(argv[i]);
    if (const char* token = std::getenv("KOVI_PEER_TOKEN"))
        request.activationToken = token;
    const auto say = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    const auto claim = lock.claim(
        request,
        [&say](const kovi::ProfileLock::Request& received) {
            std::string line = "request " + (received.activationToken.empty() ? "-" : received.activationToken);
            for (const auto& address : received.addresses)
                line += ' ' + address;
            say(line);
        },
        std::stod(argv[3]));
    switch (claim) {
    case kovi::ProfileLock::Claim::Owner:
        say("owner");
        Glib::MainLoop::create()->run();
        return 0;
    case kovi::ProfileLock::Claim::HandedOver:
        say("handed-over");
        return 0;
    case kovi::ProfileLock::Claim::Refused:
        say("refused");
        return 1;
    case kovi::ProfileLock::Claim::Unanswered:
        say("unanswered");
        return 1;
    }
    return 2;
}
