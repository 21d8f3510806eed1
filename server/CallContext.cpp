#include "server/CallContext.h"

#include <cmath>

#include "platform/db/DateTime.h"
#include "platform/db/Utf8.h"
#include "server/OperationRegistry.h"

namespace server {

namespace {
// Branch and Operator return references, so the value for a call without a session needs static
// lifetime.
const std::string kNobody;

bool IsNumber(const db::Variant& v) {
  return v.Type() == db::VarType::Int || v.Type() == db::VarType::Float || v.Type() == db::VarType::DateTime;
}
}  // namespace

const std::string& CallContext::Branch() const { return session_ ? session_->branch : kNobody; }
const std::string& CallContext::Operator() const { return session_ ? session_->operatorCode : kNobody; }

void CallContext::RequireRight(const std::string& right, const std::string& message) const {
  if (!HasRight(right)) throw ENotAllowed(message);
}

Args::Args(std::string operation, db::VariantList values)
    : operation_(std::move(operation)), values_(std::move(values)) {}

void Args::Wrong(std::size_t i, const char* expected) const {
  throw EArgumentError("Argumento " + std::to_string(i + 1) + " de " + operation_ + " deve ser " + expected + ".");
}

void Args::Check(const ArgSchema& schema) const {
  if (!schema.anyCount && values_.size() != schema.kinds.size())
    throw EArgumentError("Número de argumentos errado em " + operation_ + ": esperados " +
                         std::to_string(schema.kinds.size()) + ", recebidos " + std::to_string(values_.size()) + ".");
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const char kind = schema.anyCount ? 'v' : schema.kinds[i];
    const bool nil = values_[i].IsNull();
    switch (kind) {
      case 's': Text(i); break;
      case 'i': (void)Int(i); break;
      case 'I':
        if (!nil) (void)Int(i);
        break;
      case 'f': (void)Float(i); break;
      case 'F':
        if (!nil) (void)Float(i);
        break;
      case 'd': (void)Date(i); break;
      case 'b': (void)Bool(i); break;
      case 'p':
        if (values_[i].Type() != db::VarType::Bytes) Wrong(i, "um pacote de alterações");
        break;
      default:
        if (values_[i].Type() == db::VarType::String) Text(i);
    }
  }
}

const db::Variant& Args::operator[](std::size_t i) const {
  if (i >= values_.size())
    throw EArgumentError("Argumento " + std::to_string(i + 1) + " de " + operation_ + " não foi enviado.");
  return values_[i];
}

const db::Variant& Args::Text(std::size_t i) const {
  const auto& v = (*this)[i];
  if (v.Type() != db::VarType::String) Wrong(i, "um texto");
  if (!db::utf8::IsValid(v.TextView())) Wrong(i, "um texto em UTF-8 válido");
  return v;
}

std::string Args::Str(std::size_t i) const { return Text(i).AsString(); }

double Args::Float(std::size_t i) const {
  const auto& v = (*this)[i];
  if (!IsNumber(v) || !std::isfinite(v.AsFloat())) Wrong(i, "um número");
  return v.AsFloat();
}

std::int64_t Args::Int(std::size_t i) const {
  const auto& v = (*this)[i];
  if (v.Type() == db::VarType::Int) return v.AsInt();
  if (v.Type() == db::VarType::Float) {
    const double d = v.AsFloat();
    // A float counts as an integer only when whole: 3.0 gives 3, 3.5 is refused. The bound keeps
    // the cast within int64 range and also stops infinity, which passes the trunc test.
    if (std::trunc(d) == d && std::fabs(d) < 9.0e18) return static_cast<std::int64_t>(d);
  }
  Wrong(i, "um número inteiro");
}

bool Args::Bool(std::size_t i) const {
  const auto& v = (*this)[i];
  if (v.Type() != db::VarType::Bool) Wrong(i, "um booleano");
  return v.AsBool();
}

// The upper bound is exclusive, so 18:00 on 31/12/2200 still passes. Only exactly 0 means no date;
// 0.5 is refused.
bool IsStorableDay(double day) {
  static const double first = db::EncodeDate(1900, 1, 1), pastLast = db::EncodeDate(2201, 1, 1);
  return day == 0 || (day >= first && day < pastLast);
}

double Args::Date(std::size_t i) const {
  const auto& v = (*this)[i];
  // NaN fails every comparison in IsStorableDay, so a non-number and an out-of-range day share one
  // refusal.
  const double day = IsNumber(v) ? v.AsFloat() : std::nan("");
  if (!IsStorableDay(day))
    Wrong(i, "uma data (dias desde 30/12/1899) entre os anos 1900 e 2200, ou 0 para nenhuma data");
  return day;
}

db::DeltaPacket Args::Delta(std::size_t i) const {
  const auto& v = (*this)[i];
  if (v.Type() != db::VarType::Bytes) Wrong(i, "um pacote de alterações");
  // The decoder checks every length, the nesting, the packet's shape and that nothing follows it.
  try {
    return db::DecodeDeltaPacket(v.Bytes());
  } catch (const db::EPacketError& e) {
    throw EArgumentError("Argumento " + std::to_string(i + 1) + " de " + operation_ + ": " + e.what());
  }
}

void Args::Set(std::size_t i, db::Variant value) {
  (void)(*this)[i];
  values_[i] = std::move(value);
  if (written_.empty()) written_.resize(values_.size());  // most calls write nothing back
  written_[i] = true;
}

std::vector<std::pair<std::uint32_t, db::Variant>> Args::Written() const {
  std::vector<std::pair<std::uint32_t, db::Variant>> out;
  for (std::size_t i = 0; i < written_.size(); ++i)
    if (written_[i]) out.emplace_back(static_cast<std::uint32_t>(i), values_[i]);
  return out;
}

db::Variant PacketResult(const db::DataPacket& packet) { return db::Variant::FromBytes(db::EncodeDataPacket(packet)); }

}  // namespace server
