// Benchmark: where the music shader's time goes. Renders a few rows of sample frames at
// even steps through the song, once with the shader as it ships, once with every
// recipe left out (the module and note walk alone), and once with each instrument as
// the only one left in (lines spliced into copies of the source, so the shipped shader
// is untouched), and prints each part's share. With a reference WAV of the whole song at the same N
// it also counts the shipped shader's samples that differ from it. Run:
// build/linux/bench-music-profile [--every S] [--rows R] [--size N] [--rounds R]
//                                      [--reference WAV] [--song-only] [--shader FILE]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/constants.h"
#include "base/gl.h"
#include "base/quad.h"
#include "glsl_sources.h"
#include "music/score.h"
#include "offline/headless.h"
#include "shaders/shadertables.h"

// The recipes are those of score_format.h (synthInstruments, drumSounds), but for the
// frame's plain sine of instrument 0, which no track of the song plays.
static bool profiled(int syn) { return syn != 0; }

// A copy of the shader in which every recipe but the kept ones is left out, or with a
// line spliced in at the head of mainSynth.
struct Variant {
    std::string name;
    bool keepAll;
    int keptSynth, keptDrum;  // instrument and drum numbers, -1 for none
    std::string mainLine;
};

// Puts line after the first marker in source; false when there is none.
static bool splice(std::string &source, const std::string &marker, const std::string &line) {
    size_t at = source.find(marker);
    if (at == std::string::npos) return false;
    source.insert(at + marker.size(), line);
    return true;
}

// A recipe left out is replaced by one product per note, so that the compiler keeps the
// walk that finds the notes even when nothing else reads them. The shader has either a
// function per recipe (synthNoteN, drumNoteN) or one dispatcher for each kind.
static bool leaveOut(std::string &source, const Variant &variant) {
    const std::string synthStandIn = "synL = 1e-9*f*_t; synR = synL; return;";
    const std::string drumStandIn = "drumL = 1e-9*_t; drumR = drumL; return;";
    if (source.find("void synth(int syn)\n{\n") != std::string::npos) {
        std::string keepSynth = "if(syn != " + std::to_string(variant.keptSynth) + ") ";
        std::string keepDrum = "if(drum != " + std::to_string(variant.keptDrum) + ") ";
        return splice(source, "void synth(int syn)\n{\n",
                      "    " + keepSynth + "{ " + synthStandIn + " }\n") &&
               splice(source, "void drums(int drum)\n{\n",
                      "    " + keepDrum + "{ " + drumStandIn + " }\n");
    }
    bool found = true;
    for (int syn : synthInstruments)
        if (profiled(syn) && syn != variant.keptSynth)
            found &= splice(source, "void synthNote" + std::to_string(syn) + "()\n{\n",
                            "    " + synthStandIn + "\n");
    for (int drum : drumSounds)
        if (drum != variant.keptDrum)
            found &= splice(source, "void drumNote" + std::to_string(drum) + "()\n{\n",
                            "    " + drumStandIn + "\n");
    return found;
}

static double processSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

// The variant compiled and linked as the demo builds its programs; 0 when it fails.
static GLuint buildProgram(const std::string &source) {
    static const uint16_t onlySymbol[] = {0};
    ShaderSymbol symbol = {0, GL_FRAGMENT_SHADER, source.c_str(), 0, 0, nullptr};
    ShaderProgram program = {};
    program.symbolCount = 1;
    program.symbols = onlySymbol;
    linkProgram(program, &symbol);
    GLuint built = program.linkStatus == 1 ? program.handle : 0;
    if (!built) {
        const char *log = symbol.log ? symbol.log : program.log ? program.log : "";
        fprintf(stderr, "bench-music-profile: the variant does not build:\n%s\n", log);
    }
    glDeleteShader(symbol.handle);
    free(symbol.log);
    free(program.log);
    return built;
}

int main(int argc, char **argv) {
    double every = 2.0;  // seconds of song between two sampled places
    int rows = 4;        // rows of size frames at each place
    int size = 512;      // N: frames per row, the render texture's edge
    int rounds = 3;      // timings of each variant; the fastest counts
    const char *referencePath = nullptr;
    bool songOnly = false;             // time and check the shipped shader alone
    const char *shaderPath = nullptr;  // another music shader in place of the shipped one
    for (int i = 1; i < argc; i++) {
        bool hasValue = i + 1 < argc;
        if (hasValue && !strcmp(argv[i], "--every"))
            every = atof(argv[++i]);
        else if (hasValue && !strcmp(argv[i], "--rows"))
            rows = atoi(argv[++i]);
        else if (hasValue && !strcmp(argv[i], "--size"))
            size = atoi(argv[++i]);
        else if (hasValue && !strcmp(argv[i], "--rounds"))
            rounds = atoi(argv[++i]);
        else if (hasValue && !strcmp(argv[i], "--reference"))
            referencePath = argv[++i];
        else if (hasValue && !strcmp(argv[i], "--shader"))
            shaderPath = argv[++i];
        else if (!strcmp(argv[i], "--song-only"))
            songOnly = true;
        else {
            fprintf(stderr,
                    "usage: bench-music-profile [--every S] [--rows R] [--size N] "
                    "[--rounds R] [--reference WAV] [--song-only] [--shader FILE]\n");
            return 2;
        }
    }
    if (every <= 0.0 || rows < 1 || size < 1 || rounds < 1) {
        fprintf(stderr,
                "bench-music-profile: --every, --rows, --size and --rounds must be "
                "positive\n");
        return 2;
    }

    std::vector<int16_t> reference;  // the whole song, interleaved signed samples
    if (referencePath) {
        FILE *file = fopen(referencePath, "rb");
        if (!file) {
            fprintf(stderr, "bench-music-profile: cannot open %s\n", referencePath);
            return 1;
        }
        fseek(file, 0, SEEK_END);
        long bytes = ftell(file) - 44;  // after the header
        fseek(file, 44, SEEK_SET);
        reference.resize(bytes > 0 ? (size_t)bytes / 2 : 0);
        if (fread(reference.data(), 2, reference.size(), file) != reference.size()) {
            fprintf(stderr, "bench-music-profile: cannot read %s\n", referencePath);
            return 1;
        }
        fclose(file);
    }

    std::string shipped = glsl_music_music;
    if (shaderPath) {
        FILE *file = fopen(shaderPath, "rb");
        if (!file) {
            fprintf(stderr, "bench-music-profile: cannot open %s\n", shaderPath);
            return 1;
        }
        shipped.clear();
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) shipped.append(buffer, n);
        fclose(file);
    }

    if (const char *problem = openHeadlessGlContext("bench-music-profile")) {
        fprintf(stderr, "bench-music-profile: %s\n", problem);
        return 1;
    }

    // The render target first (it leaves its own texture unbound), then the score.
    if (!createPictureFramebuffer(size, rows)) {
        fprintf(stderr, "bench-music-profile: no %d x %d render target\n", size, rows);
        return 1;
    }
    glActiveTexture(GL_TEXTURE0);
    uploadScoreTexture(sequenceImage);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    // The sampled places: whole rows, as the blocks place them.
    std::vector<long> places;  // first sample frame of each place
    for (double t = 0.0; t + (double)rows * size / SampleRate <= DemoLength; t += every)
        places.push_back((long)(t * SampleRate) / size * size);

    std::vector<Variant> variants = {{"the song", true, -1, -1, ""}};
    if (!songOnly) {
        variants.push_back({"walk", false, -1, -1, ""});
        variants.push_back({"draw, pack, read back", true, -1, -1, "    return vec2(0.);\n"});
        for (int syn : synthInstruments)
            if (profiled(syn))
                variants.push_back({"synth " + std::to_string(syn), false, syn, -1, ""});
        for (int drum : drumSounds)
            variants.push_back({"drum " + std::to_string(drum), false, -1, drum, ""});
    }

    std::vector<GLuint> programs;
    for (const Variant &variant : variants) {
        std::string source = shipped;
        if ((!variant.keepAll && !leaveOut(source, variant)) ||
            !splice(source, "vec2 mainSynth(float time)\n{\n", variant.mainLine)) {
            fprintf(stderr,
                    "bench-music-profile: the shader has no recipe functions or no "
                    "mainSynth to splice \"%s\" into\n",
                    variant.name.c_str());
            return 1;
        }
        GLuint program = buildProgram(source);
        if (!program) return 1;
        glUseProgram(program);
        glUniform1f(glGetUniformLocation(program, "iSampleRate"), (float)SampleRate);
        glUniform1f(glGetUniformLocation(program, "iTexSize"), (float)size);
        glUniform1i(glGetUniformLocation(program, "iSequence"), 0);
        glUniform1f(glGetUniformLocation(program, "iSequenceWidth"), (float)ScoreTextureWidth);
        // The first draw compiles the code; it is not timed.
        glViewport(0, 0, 1, 1);
        glUniform1f(glGetUniformLocation(program, "iBlockOffset"), 0.0f);
        drawFullscreenQuad();
        std::vector<uint8_t> pixel(4);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        programs.push_back(program);
    }
    glViewport(0, 0, size, rows);

    printf(
        "%zu places of %d x %d frames, every %.1f s (%.2f s of music), N = %d, "
        "best of %d rounds\n",
        places.size(), size, rows, every, (double)places.size() * rows * size / SampleRate, size,
        rounds);
    // Rounds take the variants in turn so that a change in the machine's load touches
    // them all alike; each keeps its fastest round.
    std::vector<uint8_t> texels((size_t)size * rows * 4);
    std::vector<double> best(variants.size(), 1e30);
    long differing = 0, maxDifference = 0;
    for (int round = 0; round < rounds; round++) {
        for (size_t v = 0; v < variants.size(); v++) {
            bool compare = v == 0 && round == 0 && !reference.empty();
            glUseProgram(programs[v]);
            GLint offsetLocation = glGetUniformLocation(programs[v], "iBlockOffset");
            double start = processSeconds();
            for (long place : places) {
                glUniform1f(offsetLocation, (float)place);
                drawFullscreenQuad();
                glReadPixels(0, 0, size, rows, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
                long placeDiffering = differing;
                for (size_t k = 0; compare && k < texels.size() / 2; k++) {
                    size_t index = (size_t)place * 2 + k;
                    if (index >= reference.size()) break;
                    int word = texels[2 * k] | texels[2 * k + 1] << 8;
                    long difference = labs((long)(int16_t)(word ^ 0x8000) - reference[index]);
                    differing += difference != 0;
                    if (difference > maxDifference) maxDifference = difference;
                }
                if (compare && differing > placeDiffering)
                    printf("  at %.2f s: %ld samples differ\n", (double)place / SampleRate,
                           differing - placeDiffering);
            }
            double seconds = processSeconds() - start;
            if (seconds < best[v]) best[v] = seconds;
        }
    }
    if (!reference.empty())
        printf("against the reference: %ld of %zu samples differ, by at most %ld\n", differing,
               places.size() * texels.size() / 2, maxDifference);

    // The walk alone renders the song with every recipe left out; a recipe's cost is
    // what it adds to the walk when it is the only one left in.
    printf("processor seconds of the render (all threads)\n");
    printf("%-24s %10s %8s\n", "part", "cost (s)", "share");
    double song = best[0];
    for (size_t v = 0; v < variants.size(); v++) {
        double cost = v < 3 ? best[v] : best[v] - best[1];
        if (v == 1) cost -= best[2];
        printf("%-24s %10.2f %7.1f%%\n", variants[v].name.c_str(), cost, 100.0 * cost / song);
    }
    if (variants.size() > 1) {
        double parts = best[1];
        for (size_t v = 3; v < variants.size(); v++) parts += best[v] - best[1];
        printf("%-24s %10.2f %7.1f%%\n", "(sum of the parts)", parts, 100.0 * parts / song);
    }
    return 0;
}
