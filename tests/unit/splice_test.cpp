// The splicer, on small trees of GLSL files: what each marker becomes, and each marker
// that cannot be spliced refused with the file and the reason. (The GL tests compare
// every embedded source of the demo with a splice worked out on its own.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shaders/splice.h"

namespace {

struct SpliceTree : ::testing::Test {
    std::string folder;
    void SetUp() override {
        char name[] = "/tmp/splice_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        mkdir((folder + "/lib").c_str(), 0777);
        write("lib/rand.frag",
              "// Hash.\nfloat rand(vec2 p)\n{\n    return p.x;\n}\n\n"
              "float other(float x)\n{\n    return x;\n}\n");
        write("lib/whole.frag", "const float K = 1.;\n");
        write("lib/twice.frag", "float f(float x)\n{\n    return x;\n}\nfloat f(float x)\n{\n}\n");
        write("lib/open.frag", "float g(float x)\n{\n    return x;");
    }
    void TearDown() override { system(("rm -rf " + folder).c_str()); }
    void write(const std::string &path, const std::string &text) {
        FILE *file = fopen((folder + "/" + path).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    // The spliced text of a source, or "error: " and the reason.
    std::string splice(const std::string &source) {
        write("s.frag", source);
        std::string spliced, error;
        if (!spliceGlsl(folder, "s.frag", spliced, error)) return "error: " + error;
        return spliced;
    }
};

TEST_F(SpliceTree, ReplacesEachMarkerLineByTheTextItNames) {
    struct {
        const char *source, *spliced;
    } const cases[] = {
        {"a\n//splice rand from lib/rand.frag\nb\n",
         "a\nfloat rand(vec2 p)\n{\n    return p.x;\n}\nb\n"},
        {"//splice other from lib/rand.frag", "float other(float x)\n{\n    return x;\n}"},
        {"//splice lib/whole.frag\nvoid main(){}\n", "const float K = 1.;\nvoid main(){}\n"},
        {"x //splice lib/whole.frag\n", "x //splice lib/whole.frag\n"},  // inside a line: text
        {"//splice lib/whole.frag\n//splice lib/whole.frag\n",
         "const float K = 1.;\nconst float K = 1.;\n"},
        {"no markers\n", "no markers\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(splice(c.source), c.spliced) << c.source;
}

// Each line of the spliced text names the file and line it was written in.
TEST_F(SpliceTree, NamesTheFileAndLineOfEachSplicedLine) {
    write("s.frag", "a\n//splice rand from lib/rand.frag\nb\n//splice lib/whole.frag\nc");
    std::string spliced, error;
    std::vector<SourceLine> origins;
    ASSERT_TRUE(spliceGlsl(folder, "s.frag", spliced, error, &origins)) << error;
    std::string places;
    for (const SourceLine &origin : origins)
        places += origin.file + ":" + std::to_string(origin.line) + " ";
    EXPECT_EQ(places,
              "s.frag:1 lib/rand.frag:2 lib/rand.frag:3 lib/rand.frag:4 lib/rand.frag:5 s.frag:3 "
              "lib/whole.frag:1 s.frag:5 ");
}

TEST_F(SpliceTree, RefusesAMarkerThatCannotBeSpliced) {
    std::string where = folder + "/s.frag: ";
    struct {
        const char *source;
        std::string error;
    } const cases[] = {
        {"//splice\n", where + "not a splice marker: //splice"},
        {"//splice rand in lib/rand.frag\n",
         where + "not a splice marker: //splice rand in lib/rand.frag"},
        {"//splice ../secret.frag\n", where + "not a splice marker: //splice ../secret.frag"},
        {"//splice lib/../../x.frag\n", where + "lib/../../x.frag is outside " + folder},
        {"//splice lib/none.frag\n", where + "no file " + folder + "/lib/none.frag"},
        {"//splice lib\n", where + "no file " + folder + "/lib"},
        {"//splice noise from lib/rand.frag\n", where + "no definition of noise in lib/rand.frag"},
        {"//splice f from lib/twice.frag\n", where + "lib/twice.frag defines f more than once"},
        {"//splice g from lib/open.frag\n",
         where + "the definition of g in lib/open.frag has no closing line \"}\""},
    };
    for (const auto &c : cases) EXPECT_EQ(splice(c.source), "error: " + c.error) << c.source;
    std::string spliced, error;
    // A generated file is looked for in a second folder, and named there when missing.
    mkdir((folder + "/gen").c_str(), 0777);
    write("gen/prelude.frag", "const int N = 3;\n");
    write("s.frag", "//splice prelude.frag\n//splice lib/whole.frag\n");
    ASSERT_TRUE(spliceGlsl(folder, "s.frag", spliced, error, nullptr, folder + "/gen")) << error;
    EXPECT_EQ(spliced, "const int N = 3;\nconst float K = 1.;\n");
    write("s.frag", "//splice none.frag\n");
    EXPECT_FALSE(spliceGlsl(folder, "s.frag", spliced, error, nullptr, folder + "/gen"));
    EXPECT_EQ(error, where + "no file " + folder + "/none.frag nor " + folder + "/gen/none.frag");
    EXPECT_FALSE(spliceGlsl(folder, "missing.frag", spliced, error));
    EXPECT_EQ(error, folder + "/missing.frag: cannot be read");
}

}  // namespace
