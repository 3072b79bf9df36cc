// Cost of writing a snapshot of a large record and of overwriting a record from that text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/serialization/Serialization.h"

namespace {

using namespace engine;

// Times writing a large record to JSON text, overwriting a record from such text, and both in one
// go. The record holds plain fields and two lists of nested records, and each record type names
// its members to a visitor in a Reflect template, so one member list serves both directions. Data
// runs from the default member values through ToJson into a string, and from there through
// FromJsonOverwrite into a second record. Records that are reused are built before the timed
// loops, so their construction is not measured.
enum class Mood { Calm, Angry };

// Nested record that the two lists of the large one are made of: four single values and a list of
// four ints. Ten of them add 10 x 5 = 50 named members to the 150 plain ones, which is where the
// total of about 200 comes from.
struct Stat {
    std::string title = "stat";
    int currentlvl = 1;
    float initialValue = 2.5f;
    float step = 0.25f;
    std::vector<int> costs{1, 2, 3, 4};
    // Not const, so members reach the visitor as modifiable values, which a visitor that reads
    // text into the record needs. Each name is paired with its member by hand; a new member has to
    // be added here too, or the visitor does not see it.
    template <class V>
    void Reflect(V& v) {
        v("title", title);
        v("currentlvl", currentlvl);
        v("initialValue", initialValue);
        v("step", step);
        v("costs", costs);
    }
};

// 150 declared fields of mixed kinds plus two lists of nested records: about 200 fields in all.
struct Large {
    // The kinds repeat in blocks of six by field number modulo 6: int, float, bool, string,
    // Vector3, Mood. So f077 is a Mood (77 = 12 x 6 + 5), and the 150 fields hold 25 of each kind.
    // Keep the cycle when adding fields, or the mix being timed changes.
    int f000 = 1;
    float f001 = 0.5f;
    bool f002 = true;
    std::string f003 = "name";
    Vector3 f004 = {1, 2, 3};
    // A scoped enum does not convert to int by itself, so this kind needs its own handling in the
    // visitor, apart from the int fields.
    Mood f005 = Mood::Calm;
    int f006 = 1;
    float f007 = 0.5f;
    bool f008 = true;
    std::string f009 = "name";
    Vector3 f010 = {1, 2, 3};
    Mood f011 = Mood::Calm;
    int f012 = 1;
    float f013 = 0.5f;
    bool f014 = true;
    std::string f015 = "name";
    Vector3 f016 = {1, 2, 3};
    Mood f017 = Mood::Calm;
    int f018 = 1;
    float f019 = 0.5f;
    bool f020 = true;
    std::string f021 = "name";
    Vector3 f022 = {1, 2, 3};
    Mood f023 = Mood::Calm;
    int f024 = 1;
    float f025 = 0.5f;
    bool f026 = true;
    std::string f027 = "name";
    Vector3 f028 = {1, 2, 3};
    Mood f029 = Mood::Calm;
    int f030 = 1;
    float f031 = 0.5f;
    bool f032 = true;
    std::string f033 = "name";
    Vector3 f034 = {1, 2, 3};
    Mood f035 = Mood::Calm;
    int f036 = 1;
    float f037 = 0.5f;
    bool f038 = true;
    std::string f039 = "name";
    Vector3 f040 = {1, 2, 3};
    Mood f041 = Mood::Calm;
    int f042 = 1;
    float f043 = 0.5f;
    bool f044 = true;
    std::string f045 = "name";
    Vector3 f046 = {1, 2, 3};
    Mood f047 = Mood::Calm;
    int f048 = 1;
    float f049 = 0.5f;
    bool f050 = true;
    std::string f051 = "name";
    Vector3 f052 = {1, 2, 3};
    Mood f053 = Mood::Calm;
    int f054 = 1;
    float f055 = 0.5f;
    bool f056 = true;
    std::string f057 = "name";
    Vector3 f058 = {1, 2, 3};
    Mood f059 = Mood::Calm;
    int f060 = 1;
    float f061 = 0.5f;
    bool f062 = true;
    std::string f063 = "name";
    Vector3 f064 = {1, 2, 3};
    Mood f065 = Mood::Calm;
    int f066 = 1;
    float f067 = 0.5f;
    bool f068 = true;
    std::string f069 = "name";
    Vector3 f070 = {1, 2, 3};
    Mood f071 = Mood::Calm;
    int f072 = 1;
    float f073 = 0.5f;
    bool f074 = true;
    std::string f075 = "name";
    Vector3 f076 = {1, 2, 3};
    Mood f077 = Mood::Calm;
    int f078 = 1;
    float f079 = 0.5f;
    bool f080 = true;
    std::string f081 = "name";
    Vector3 f082 = {1, 2, 3};
    Mood f083 = Mood::Calm;
    int f084 = 1;
    float f085 = 0.5f;
    bool f086 = true;
    std::string f087 = "name";
    Vector3 f088 = {1, 2, 3};
    Mood f089 = Mood::Calm;
    int f090 = 1;
    float f091 = 0.5f;
    bool f092 = true;
    std::string f093 = "name";
    Vector3 f094 = {1, 2, 3};
    Mood f095 = Mood::Calm;
    int f096 = 1;
    float f097 = 0.5f;
    bool f098 = true;
    std::string f099 = "name";
    Vector3 f100 = {1, 2, 3};
    Mood f101 = Mood::Calm;
    int f102 = 1;
    float f103 = 0.5f;
    bool f104 = true;
    std::string f105 = "name";
    Vector3 f106 = {1, 2, 3};
    Mood f107 = Mood::Calm;
    int f108 = 1;
    float f109 = 0.5f;
    bool f110 = true;
    std::string f111 = "name";
    Vector3 f112 = {1, 2, 3};
    Mood f113 = Mood::Calm;
    int f114 = 1;
    float f115 = 0.5f;
    bool f116 = true;
    std::string f117 = "name";
    Vector3 f118 = {1, 2, 3};
    Mood f119 = Mood::Calm;
    int f120 = 1;
    float f121 = 0.5f;
    bool f122 = true;
    std::string f123 = "name";
    Vector3 f124 = {1, 2, 3};
    Mood f125 = Mood::Calm;
    int f126 = 1;
    float f127 = 0.5f;
    bool f128 = true;
    std::string f129 = "name";
    Vector3 f130 = {1, 2, 3};
    Mood f131 = Mood::Calm;
    int f132 = 1;
    float f133 = 0.5f;
    bool f134 = true;
    std::string f135 = "name";
    Vector3 f136 = {1, 2, 3};
    Mood f137 = Mood::Calm;
    int f138 = 1;
    float f139 = 0.5f;
    bool f140 = true;
    std::string f141 = "name";
    Vector3 f142 = {1, 2, 3};
    Mood f143 = Mood::Calm;
    int f144 = 1;
    float f145 = 0.5f;
    bool f146 = true;
    std::string f147 = "name";
    Vector3 f148 = {1, 2, 3};
    Mood f149 = Mood::Calm;
    // Six default records, each with its own title and costs. A default member initialiser cannot
    // be written with plain parentheses, hence the count inside a constructed vector.
    std::vector<Stat> stats = std::vector<Stat>(6);
    std::vector<Stat> boosts = std::vector<Stat>(4);
    // Calls the visitor once per member in declaration order, the two lists last. The names have
    // the same length, four characters, for all 150 plain fields, so the key text costs the same
    // for each. Dropping a line here takes that field out of the measurement without a compile
    // error.
    template <class V>
    void Reflect(V& v) {
        v("f000", f000);
        v("f001", f001);
        v("f002", f002);
        v("f003", f003);
        v("f004", f004);
        v("f005", f005);
        v("f006", f006);
        v("f007", f007);
        v("f008", f008);
        v("f009", f009);
        v("f010", f010);
        v("f011", f011);
        v("f012", f012);
        v("f013", f013);
        v("f014", f014);
        v("f015", f015);
        v("f016", f016);
        v("f017", f017);
        v("f018", f018);
        v("f019", f019);
        v("f020", f020);
        v("f021", f021);
        v("f022", f022);
        v("f023", f023);
        v("f024", f024);
        v("f025", f025);
        v("f026", f026);
        v("f027", f027);
        v("f028", f028);
        v("f029", f029);
        v("f030", f030);
        v("f031", f031);
        v("f032", f032);
        v("f033", f033);
        v("f034", f034);
        v("f035", f035);
        v("f036", f036);
        v("f037", f037);
        v("f038", f038);
        v("f039", f039);
        v("f040", f040);
        v("f041", f041);
        v("f042", f042);
        v("f043", f043);
        v("f044", f044);
        v("f045", f045);
        v("f046", f046);
        v("f047", f047);
        v("f048", f048);
        v("f049", f049);
        v("f050", f050);
        v("f051", f051);
        v("f052", f052);
        v("f053", f053);
        v("f054", f054);
        v("f055", f055);
        v("f056", f056);
        v("f057", f057);
        v("f058", f058);
        v("f059", f059);
        v("f060", f060);
        v("f061", f061);
        v("f062", f062);
        v("f063", f063);
        v("f064", f064);
        v("f065", f065);
        v("f066", f066);
        v("f067", f067);
        v("f068", f068);
        v("f069", f069);
        v("f070", f070);
        v("f071", f071);
        v("f072", f072);
        v("f073", f073);
        v("f074", f074);
        v("f075", f075);
        v("f076", f076);
        v("f077", f077);
        v("f078", f078);
        v("f079", f079);
        v("f080", f080);
        v("f081", f081);
        v("f082", f082);
        v("f083", f083);
        v("f084", f084);
        v("f085", f085);
        v("f086", f086);
        v("f087", f087);
        v("f088", f088);
        v("f089", f089);
        v("f090", f090);
        v("f091", f091);
        v("f092", f092);
        v("f093", f093);
        v("f094", f094);
        v("f095", f095);
        v("f096", f096);
        v("f097", f097);
        v("f098", f098);
        v("f099", f099);
        v("f100", f100);
        v("f101", f101);
        v("f102", f102);
        v("f103", f103);
        v("f104", f104);
        v("f105", f105);
        v("f106", f106);
        v("f107", f107);
        v("f108", f108);
        v("f109", f109);
        v("f110", f110);
        v("f111", f111);
        v("f112", f112);
        v("f113", f113);
        v("f114", f114);
        v("f115", f115);
        v("f116", f116);
        v("f117", f117);
        v("f118", f118);
        v("f119", f119);
        v("f120", f120);
        v("f121", f121);
        v("f122", f122);
        v("f123", f123);
        v("f124", f124);
        v("f125", f125);
        v("f126", f126);
        v("f127", f127);
        v("f128", f128);
        v("f129", f129);
        v("f130", f130);
        v("f131", f131);
        v("f132", f132);
        v("f133", f133);
        v("f134", f134);
        v("f135", f135);
        v("f136", f136);
        v("f137", f137);
        v("f138", f138);
        v("f139", f139);
        v("f140", f140);
        v("f141", f141);
        v("f142", f142);
        v("f143", f143);
        v("f144", f144);
        v("f145", f145);
        v("f146", f146);
        v("f147", f147);
        v("f148", f148);
        v("f149", f149);
        v("stats", stats);
        v("boosts", boosts);
    }
};

void BM_WriteLargeRecord(benchmark::State& state) {
    const Large record;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The string is made and destroyed on every pass, so its allocation and release are part
        // of the measured cost, as they are for a caller that takes a new snapshot each time.
        const std::string text = ToJson(record);
        bytes = text.size();
        // Marks the text as used, so the optimiser cannot treat the write as having no effect.
        benchmark::DoNotOptimize(text.data());
    }
    // Set once after the loop. The record does not change between passes, so the size from the
    // last pass stands for each of them and can be set against the time.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteLargeRecord)->Unit(benchmark::kMicrosecond);

void BM_OverwriteLargeRecord(benchmark::State& state) {
    // Written once from a temporary record, outside the timed loop, so only the reading side is
    // measured.
    const std::string text = ToJson(Large{});
    Large target;
    // One context serves all passes: making it is not timed, and whatever state it keeps is
    // carried from one pass to the next.
    ReadContext ctx;
    for (auto _ : state) {
        // The target starts with the same defaults the text was written from, so its lists already
        // have 6 and 4 entries. This measures overwriting a record of matching shape, not filling
        // an empty one.
        const bool ok = FromJsonOverwrite(text, target, ctx);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_OverwriteLargeRecord)->Unit(benchmark::kMicrosecond);

void BM_WriteThenOverwriteLargeRecord(benchmark::State& state) {
    const Large source;
    Large target;
    ReadContext ctx;
    for (auto _ : state) {
        // The temporary text lives until the end of the full expression, so it stays valid
        // throughout the read. Source and target are separate records, so the overwrite leaves the
        // input of the next pass unchanged.
        const bool ok = FromJsonOverwrite(ToJson(source), target, ctx);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_WriteThenOverwriteLargeRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

// Expands to a main function that runs the benchmarks registered above, so this has to be built as
// a program of its own, without a second main.
BENCHMARK_MAIN();
