// The page's requests are served only from the loopback address and port
// the server listens on: a request another site's page makes, directly or
// through a name pointed at 127.0.0.1 (DNS rebinding), is refused.
#include "web_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint16_t kPort = 8080;

struct GuardCase {
    std::string name;
    std::string host;
    std::string origin;
    bool served;
    std::uint16_t port = kPort;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class WebGuard : public testing::TestWithParam<GuardCase> {};

TEST_P(WebGuard, ServesOnlyTheLoopbackPage)
{
    const GuardCase& c = GetParam();
    const auto refusal = sim::app::web_refusal(c.host, c.origin, c.port);
    EXPECT_EQ(!refusal, c.served) << "Host " << c.host << ", Origin " << c.origin << ": "
                                  << refusal.value_or("served");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WebGuard,
    testing::Values(
        GuardCase{"page_by_address", "127.0.0.1:8080", "http://127.0.0.1:8080", true},
        GuardCase{"page_by_localhost", "localhost:8080", "http://localhost:8080", true},
        GuardCase{"localhost_in_capitals", "LOCALHOST:8080", "http://LocalHost:8080", true},
        GuardCase{"no_origin_from_a_tool", "127.0.0.1:8080", "", true},
        GuardCase{"foreign_origin", "127.0.0.1:8080", "http://evil.example", false},
        GuardCase{"foreign_origin_naming_our_port", "127.0.0.1:8080", "http://evil.example:8080", false},
        GuardCase{"origin_of_another_local_port", "127.0.0.1:8080", "http://127.0.0.1:9090", false},
        GuardCase{"origin_over_https", "127.0.0.1:8080", "https://127.0.0.1:8080", false},
        GuardCase{"origin_null_of_a_sandboxed_page", "127.0.0.1:8080", "null", false},
        GuardCase{"origin_with_a_path", "127.0.0.1:8080", "http://127.0.0.1:8080/x", false},
        GuardCase{"rebound_name", "evil.example:8080", "", false},
        GuardCase{"rebound_name_with_its_origin", "evil.example:8080", "http://evil.example:8080", false},
        GuardCase{"loopback_name_as_a_prefix", "127.0.0.1.evil.example:8080", "", false},
        GuardCase{"host_without_port", "127.0.0.1", "", false},
        GuardCase{"host_of_another_port", "127.0.0.1:80", "", false},
        GuardCase{"port_with_a_prefix", "127.0.0.1:18080", "", false},
        GuardCase{"no_host", "", "", false},
        GuardCase{"ipv6_loopback_not_listened_on", "[::1]:8080", "", false},
        GuardCase{"port_80_left_out", "127.0.0.1", "http://localhost", true, 80},
        GuardCase{"port_80_given", "localhost:80", "http://127.0.0.1:80", true, 80},
        GuardCase{"port_80_foreign_origin", "127.0.0.1", "http://evil.example", false, 80}),
    [](const testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

} // namespace
