// The layout dump the document tests compare against: kinds, boxes,
// nesting and page ends.
#include <gtest/gtest.h>

#include "document_dump.h"
#include "document_test_support.h"

namespace orvane::test {
namespace {

// Compares the dump of a small laid-out document with fixed text, first with page ends and then
// through a subclass that adds a line for one kind. Both dumps read the positions left by one
// layout.
class DocumentDumpTest : public DocumentTest {};

// A dump that adds a line of its own for one kind, as later kinds will.
class CountingDump : public TDocumentDump {
protected:
    void DumpSectionLines(const TSection& run, int depth) override {
        // The count is 1 for a plain FakeTextRun, whose constructor adds one font run.
        Line(depth, "runs " + std::to_string(run.Fonts.Count()));
    }
};

TEST_F(DocumentDumpTest, KindsBoxesNestingAndPageEnds) {
    AddFixed(*document, 40, 3);
    auto block = std::make_unique<FakeBlock>(document.get(), 30);
    document->Add(std::move(block));
    // The float hangs 100 pixels down from Y 70 but adds no height, so the text run also starts at
    // 70.
    AddTo<FloatElement>(*document, document.get(), acLeft, 10, 100);
    AddTo<FakeTextRun>(*document, document.get(), 2)->LaidOutHeight = 20;
    Layout(*document);

    TDocumentDump dump;
    // A page end prints before the first element whose top is at or past it: 60 cuts the block at
    // 40 to 70 and so follows it, while 500 is left for the end.
    dump.PageEnds = {40, 60, 500};
    EXPECT_EQ(dump.Dump(*document), "FixedElement top=0 height=40 bottom=40 chars=0+3\n"
                                    "page end 40\n"
                                    "FakeBlock top=40 height=30 bottom=70\n"
                                    "page end 60\n"
                                    "FloatElement top=70 height=0 bottom=170\n"
                                    "FakeTextRun top=70 height=20 bottom=90 chars=3+2\n"
                                    "page end 500\n");
    EXPECT_EQ(CountingDump().Dump(*document), "FixedElement top=0 height=40 bottom=40 chars=0+3\n"
                                              "FakeBlock top=40 height=30 bottom=70\n"
                                              "FloatElement top=70 height=0 bottom=170\n"
                                              "FakeTextRun top=70 height=20 bottom=90 chars=3+2\n"
                                              "  runs 1\n");
}

} // namespace
} // namespace orvane::test
