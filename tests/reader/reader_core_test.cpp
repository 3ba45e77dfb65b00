// The reader's entries and passes, the body loop and BODY.
#include <gtest/gtest.h>

#include "reader_fixture.h"

namespace orvane::test {
namespace {

TEST_F(ReaderTest, Scratch) {
    std::printf("%s", Read("<p align=center>Hello <b>world</b><ul><li>one<li>two</ul>").c_str());
}

} // namespace
} // namespace orvane::test
