#pragma once
// A request saved over and over as the request window saves an edit: SetAuditoria with a change
// packet that modifies its reference text, the original being what the previous save stored.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/net/RpcClient.h"

namespace bench {

class RequestSave {
 public:
  // The request of the list's row `row`, saved as `operatorCode` (the session's operator).
  RequestSave(const db::DataPacket& list, std::size_t row, std::string operatorCode)
      : fields_(list.fields), stored_(list.rows.at(row)), operator_(std::move(operatorCode)) {
    reference_ = static_cast<std::size_t>(list.IndexOf("DSREFEAUDIT"));
    number_ = stored_[static_cast<std::size_t>(list.IndexOf("NRAUDITORIA"))].AsString();
    branch_ = stored_[static_cast<std::size_t>(list.IndexOf("CDFILIAL"))].AsString();
  }

  // The first `count` rows of the list whose status a save may keep without the rules of
  // cancelled or concluded requests (pending, in progress and the like).
  static std::vector<std::size_t> EditableRows(const db::DataPacket& list, std::size_t count) {
    const auto status = static_cast<std::size_t>(list.IndexOf("IDSTATUSAUDI"));
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < list.rows.size() && rows.size() < count; ++i) {
      const std::string s = list.rows[i][status].AsString();
      if (s != "3" && s != "4" && s != "5") rows.push_back(i);
    }
    if (rows.size() < count) throw std::runtime_error("too few requests that may be edited");
    return rows;
  }

  // Saves the next reference text; throws when the server refuses it.
  void Save(net::RpcClient& client) {
    db::Row edited = stored_;
    edited[reference_] = db::Variant("Medição " + std::to_string(++saves_));
    const db::DeltaPacket delta{fields_, {db::RowChange{db::ChangeKind::Modify, stored_, edited}}};
    const net::RpcResponse r =
        client.Call("SetAuditoria", {db::Variant::FromBytes(db::EncodeDeltaPacket(delta)), branch_, operator_, "", "",
                                     "", "", false, "", "", number_, ""});
    if (r.IsError()) throw std::runtime_error("SetAuditoria: " + r.error->message);
    stored_ = std::move(edited);
  }

 private:
  std::vector<db::FieldDef> fields_;
  db::Row stored_;
  std::string operator_, number_, branch_;
  std::size_t reference_ = 0;
  int saves_ = 0;
};

}  // namespace bench
