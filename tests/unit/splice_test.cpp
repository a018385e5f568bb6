// The splicer, on small trees of GLSL files: what each marker becomes, and each marker
// that cannot be spliced refused with the file and the reason; and the music shader as
// the program splices it from the tree with the generated texts it carries. (The GL tests
// compare every embedded source of the demo with a splice worked out on its own.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/generatedglsl.h"
#include "shaders/splice.h"

namespace {

// A lookup of generated files that knows prelude.frag, and lib/whole.frag with a text
// other than the tree's.
bool generatedPrelude(const std::string &file, std::string &text, std::string &place) {
    if (file == "prelude.frag") {
        text = "const int N = 3;\n";
        return true;
    }
    if (file == "lib/whole.frag") {
        text = "const float K = 2.;\n";
        return true;
    }
    place = "the generated " + file;
    return false;
}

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
    // A file that the folder does not hold is looked up, and named with the lookup's
    // place when missing there too; one that the folder holds is never looked up.
    write("s.frag", "//splice prelude.frag\n//splice lib/whole.frag\n");
    ASSERT_TRUE(spliceGlsl(folder, "s.frag", spliced, error, nullptr, generatedPrelude)) << error;
    EXPECT_EQ(spliced, "const int N = 3;\nconst float K = 1.;\n");
    write("s.frag", "//splice none.frag\n");
    EXPECT_FALSE(spliceGlsl(folder, "s.frag", spliced, error, nullptr, generatedPrelude));
    EXPECT_EQ(error, where + "no file " + folder + "/none.frag nor the generated none.frag");
    // A folder where the file should be is no file, and not looked up either.
    write("s.frag", "//splice lib\n");
    EXPECT_FALSE(spliceGlsl(folder, "s.frag", spliced, error, nullptr, generatedPrelude));
    EXPECT_EQ(error, where + "no file " + folder + "/lib");
    EXPECT_FALSE(spliceGlsl(folder, "missing.frag", spliced, error));
    EXPECT_EQ(error, folder + "/missing.frag: cannot be read");
}

// The generated texts that the program carries are the build's files, and with them the
// repository's music shader splices to the embedded one, byte for byte: the makers' mode
// needs no build folder to build the music shader again.
TEST(GeneratedGlsl, TheCarriedTextsSpliceTheMusicShaderAsTheBuildDid) {
    for (const char *file : {"music/scoreformat.frag", "music/tempomap.frag"}) {
        std::string carried, place, built;
        ASSERT_TRUE(findGeneratedGlsl(file, carried, place)) << file;
        ASSERT_TRUE(readWholeFile(std::string(LUMENFALLS_GENERATED_DIR "/glsl/") + file, built));
        EXPECT_EQ(carried, built) << file;
    }
    std::string spliced, error;
    ASSERT_TRUE(spliceGlsl(LUMENFALLS_SOURCE_DIR "/glsl", "music/music.frag", spliced, error,
                           nullptr, findGeneratedGlsl))
        << error;
    EXPECT_EQ(spliced, glsl_music_music);
    std::string text, place;
    EXPECT_FALSE(findGeneratedGlsl("music/music.frag", text, place));
    EXPECT_EQ(place, "the program's generated music/music.frag");
}

}  // namespace
