#pragma once
#include "server/OperationRegistry.h"

namespace server {

// What the judgement of an item's result reads: GetResultado (the answers of an inspection with their
// ranges), GetPesqPlano (the sampling-plan row for a lot quantity) and GetPesqResp (the answer that
// records a sampled item's outcome).
void RegisterEvaluationOperations(OperationRegistry& registry);

// The answers of an inspection with their ranges and scores, in the order the evaluation walks them.
db::DataPacket AnswerRanges(db::TSqlConnection& db, const std::string& inspection);

}  // namespace server
