// Loading (from a packet and from its bytes, against msgpack-cxx unpacking the bytes), encoding and
// decoding a data packet of 100,000 rows shaped like the request record.
#include <benchmark/benchmark.h>

#include <msgpack.hpp>

#include "platform/db/DataPacket.h"
#include "platform/db/DateTime.h"
#include "platform/db/TClientDataSet.h"

namespace {

using namespace db;

constexpr int kRows = 100000;

// 46 columns: mostly short texts, some dates and numbers, like a request with its joined names.
DataPacket RequestShapedPacket() {
  // The kinds repeat every five columns, which gives 28 text, 9 date and 9 number columns.
  DataPacket p;
  const TFieldType kinds[] = {TFieldType::String, TFieldType::String, TFieldType::DateTime, TFieldType::String,
                              TFieldType::Float};
  for (int c = 0; c < 46; ++c) {
    TFieldType t = kinds[c % 5];
    p.fields.push_back({"FIELD" + std::to_string(c), t, t == TFieldType::String ? 40 : 0});
  }
  p.rows.reserve(kRows);
  const double day = EncodeDate(2026, 1, 1);
  for (int r = 0; r < kRows; ++r) {
    Row row;
    row.reserve(46);
    for (int c = 0; c < 46; ++c) {
      switch (p.fields[c].type) {
        // The whole part is the day and the half is noon; row 366 has 366 % 365 = 1 and so falls
        // on 2 January 2026.
        case TFieldType::DateTime: row.push_back(Variant::FromDateTime(day + r % 365 + 0.5)); break;
        case TFieldType::Float: row.push_back(Variant(r * 0.25)); break;
        default:
          // Makes text columns 3, 10, 31, 38 and 45 null, so that the packet holds nulls too. The
          // other texts are a ten-digit code in the columns below 10 and one of 977 repeating
          // product names after that.
          if (c % 7 == 3) row.push_back(Variant());
          else
            row.push_back(
                Variant(c < 10 ? std::to_string(1000000000 + r) : "Produto acabado número " + std::to_string(r % 977)));
      }
    }
    p.rows.push_back(std::move(row));
  }
  return p;
}

// Built at the first call and then shared, read-only, by all three benchmarks.
const DataPacket& Packet() {
  static const DataPacket p = RequestShapedPacket();
  return p;
}

void BM_Encode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EncodeDataPacket(Packet()));
  // Counts rows, so the reported rate is rows per second rather than packets.
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Decode(benchmark::State& state) {
  const std::string bytes = EncodeDataPacket(Packet());
  // Reports the size of the encoded packet beside the time.
  state.counters["MiB"] = bytes.size() / 1048576.0;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDataPacket(bytes));
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LoadClientDataSet(benchmark::State& state) {
  TClientDataSet ds("cdsAuditoria");
  for (auto _ : state) {
    ds.SetData(Packet());
    benchmark::DoNotOptimize(ds.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The client's path: the answer's bytes decoded straight into the dataset's packed records.
void BM_LoadDataFromBytes(benchmark::State& state) {
  const std::string bytes = EncodeDataPacket(Packet());
  TClientDataSet ds("cdsAuditoria");
  for (auto _ : state) {
    ds.LoadData(bytes);
    benchmark::DoNotOptimize(ds.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor of that path: msgpack-cxx unpacking the same bytes into its own object tree.
void BM_MsgpackUnpack(benchmark::State& state) {
  const std::string bytes = EncodeDataPacket(Packet());
  for (auto _ : state) benchmark::DoNotOptimize(msgpack::unpack(bytes.data(), bytes.size()));
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadClientDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataFromBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgpackUnpack)->Unit(benchmark::kMillisecond);
