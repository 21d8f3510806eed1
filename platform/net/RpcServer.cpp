#include "platform/net/RpcServer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/db/ReusedBuffer.h"
#include "platform/db/Utf8.h"
#include "platform/net/AnswerParts.h"
#include "platform/net/MessageFramer.h"
#include "platform/net/Transport.h"

namespace net {

namespace {
thread_local int tWorker = 0;

// Long calls yield the processor to the loops' short ones whenever both want it, so that where
// the cores are fewer than the lists under way a save still runs at once.
constexpr int kLongCallNiceness = 5;

// Makes the calling thread's niceness `more` above what it has (the process's), within the highest.
void YieldToLoops(int more) {
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(current + more, 19));
}
using asio::ip::tcp;

// Tells a connection over the caps why it is closed. A TLS peer would take the notice for a broken
// handshake, so it is only closed.
void Refuse(tcp::socket& socket, bool secure) {
  asio::error_code ignored;
  if (secure) {
    socket.close(ignored);
    return;
  }
  SendRefusal(socket, "O servidor de aplicação está com conexões demais; tente de novo mais tarde.");
}
}  // namespace

// The connections open, counted so the caps hold, strangers (peers the handler has not accepted)
// apart; shared with each session, which may end after the server's Impl is gone.
struct RpcServer::Connections {
  struct Count {
    std::size_t all = 0, strangers = 0;
  };
  std::mutex mutex;
  Count total;
  std::map<std::string, Count> perAddress;

  // Counts one more from the address, a stranger when the limits hold strangers; false when a cap
  // is reached (nothing is counted then).
  bool Take(const std::string& address, const ConnectionLimits& limits) {
    std::lock_guard lock(mutex);
    auto& here = perAddress[address];
    const bool over = total.all >= limits.maxConnections || here.all >= limits.maxConnectionsPerAddress ||
                      (limits.strangers && (total.strangers >= limits.strangers->maxConnections ||
                                            here.strangers >= limits.strangers->maxConnectionsPerAddress));
    if (over) {
      if (here.all == 0) perAddress.erase(address);
      return false;
    }
    ++total.all;
    ++here.all;
    if (limits.strangers) ++total.strangers, ++here.strangers;
    return true;
  }
  // A stranger of the address is accepted.
  void Admit(const std::string& address) {
    std::lock_guard lock(mutex);
    --total.strangers;
    --perAddress[address].strangers;
  }
  // An accepted peer of the address is a stranger again; false when that is over the strangers' caps.
  bool Demote(const std::string& address, const StrangerLimits& caps) {
    std::lock_guard lock(mutex);
    auto& here = perAddress[address];
    ++total.strangers;
    ++here.strangers;
    return total.strangers <= caps.maxConnections && here.strangers <= caps.maxConnectionsPerAddress;
  }
  void Release(const std::string& address, bool stranger) {
    std::lock_guard lock(mutex);
    auto& here = perAddress[address];
    --total.all;
    if (stranger) --total.strangers, --here.strangers;
    if (--here.all == 0) perAddress.erase(address);
  }
};

struct RpcServer::Impl {
  // One event loop per thread. A loop's queue holds only its own connections' handlers, and the
  // long, waiting and login calls' queues go first when the server is taken down, so no socket outlives its loop.
  struct Loop {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  };
  explicit Impl(int threads) : loops(MakeLoops(threads)) {}
  static std::vector<std::unique_ptr<Loop>> MakeLoops(int n) {
    std::vector<std::unique_ptr<Loop>> loops;
    for (int i = 0; i < n; ++i) loops.push_back(std::make_unique<Loop>());
    return loops;
  }
  // The loop a new connection is given: each in turn.
  asio::io_context& NextLoop() { return loops[next++ % loops.size()]->io; }

  // First, so that it outlives every connection's stream.
  std::shared_ptr<asio::ssl::context> tls;  // null: plain TCP
  // New connections are taken on a loop of their own, which a long call of a connection never holds up.
  Loop accepting;
  std::vector<std::unique_ptr<Loop>> loops;
  std::size_t next = 0;
  asio::io_context longCalls;
  asio::executor_work_guard<asio::io_context::executor_type> longWork{longCalls.get_executor()};
  asio::io_context waitingCalls;
  asio::executor_work_guard<asio::io_context::executor_type> waitingWork{waitingCalls.get_executor()};
  asio::io_context loginCalls;
  asio::executor_work_guard<asio::io_context::executor_type> loginWork{loginCalls.get_executor()};
  tcp::acceptor acceptor{accepting.io};
  asio::steady_timer retry{accepting.io};
  std::mutex mutex;
  std::vector<std::weak_ptr<Session>> sessions;
  std::shared_ptr<Connections> connections = std::make_shared<Connections>();
};

// One client connection. Its handlers run on its loop's thread, one at a time: read, frame,
// dispatch, write the answer, and only then read on. A long call runs on a long call thread while
// the connection waits for it.
class RpcServer::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, asio::ssl::context* tls, RpcServer& server, std::shared_ptr<Connections> connections,
          std::string address)
      : socket_(std::move(socket), tls),
        server_(server),
        framer_(server.options_.limits.strangers ? server.options_.limits.strangers->maxMessage
                                                 : server.options_.maxMessage),
        timer_(socket_.get_executor()),
        connections_(std::move(connections)),
        address_(std::move(address)),
        stranger_(server.options_.limits.strangers.has_value()) {}
  ~Session() { connections_->Release(address_, stranger_); }

  // The handshake (at once done without TLS) has the time a message has.
  void Start() {
    asio::error_code ignored;
    if (!socket_.Secure()) socket_.Socket().non_blocking(true, ignored);  // so Answer's write never waits
    CloseAt(Clock::now() + server_.options_.limits.messageDeadline);
    socket_.AsyncHandshake(Transport::Handshake::server, [self = shared_from_this()](asio::error_code ec) {
      if (ec) return self->Close();
      self->Read();
    });
  }

  void Close() {
    asio::error_code ignored;
    if (parts_) parts_->Abandon();
    timer_.cancel();
    socket_.Socket().shutdown(tcp::socket::shutdown_both, ignored);
    socket_.Socket().close(ignored);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::time_point kNever = Clock::time_point::max();

  // Closes the connection at `when` unless the deadline is moved first. The timer is set again only
  // when it would ring too late; ringing early it looks again, so a deadline moved on with every
  // message costs no system call.
  void CloseAt(Clock::time_point when) {
    deadline_ = when;
    if (armed_ > when) Arm(when);
  }
  // While a call runs the connection has no deadline: the clocks are for the peer.
  void NoDeadline() { deadline_ = kNever; }

  void Arm(Clock::time_point when) {
    armed_ = when;
    timer_.expires_at(when);
    timer_.async_wait([self = shared_from_this()](asio::error_code ec) {
      if (ec) return;  // set again, or the connection closed
      self->armed_ = kNever;
      if (self->deadline_ <= Clock::now()) return self->Close();
      if (self->deadline_ != kNever) self->Arm(self->deadline_);
    });
  }

  // Waiting for bytes: an idle connection has until the idle timeout, a message begun until its deadline.
  void Read() {
    const auto now = Clock::now();
    if (framer_.Buffered() == 0) {
      messageBegan_.reset();
      CloseAt(now + server_.options_.limits.idleTimeout);
    } else {
      if (!messageBegan_) messageBegan_ = now;
      CloseAt(*messageBegan_ + server_.options_.limits.messageDeadline);
    }
    socket_.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
      if (ec) return self->Close();
      self->framer_.Feed(self->readBuffer_.data(), n);
      self->Process();
    });
  }

  // Follows the peer's state after a call, before its answer goes: a login makes a stranger a known
  // peer, with the general message limit; a logout makes it a stranger again, closed after the
  // answer when that is over the strangers' caps. Runs where the call ran, while the loop waits.
  void FollowStanding() {
    const auto& strangers = server_.options_.limits.strangers;
    if (!strangers || (peer_.state == nullptr) == stranger_) return;
    stranger_ = !stranger_;
    strangerMessages_ = 0;
    framer_.SetLimit(stranger_ ? strangers->maxMessage : server_.options_.maxMessage);
    if (!stranger_) connections_->Admit(address_);
    else overCaps_ = !connections_->Demote(address_, *strangers);
  }

  // Handles the framed messages one by one; returns after starting the next read or write.
  void Process() {
    for (;;) {
      if (overCaps_) return Close();
      std::string_view message;
      switch (framer_.Next(message)) {
        case MessageFramer::Status::NeedMore: return Read();
        case MessageFramer::Status::TooLarge:
        case MessageFramer::Status::Invalid: return Close();
        case MessageFramer::Status::Message: messageBegan_.reset(); break;
      }
      if (stranger_ && ++strangerMessages_ > server_.options_.limits.strangers->maxMessages) return Close();
      NoDeadline();
      IncomingMessage in = DecodeFramedIncoming(message);
      if (in.kind == IncomingMessage::Kind::Invalid) return Close();
      if (in.kind == IncomingMessage::Kind::Response) continue;
      if (in.request.notification) {
        if (in.kind == IncomingMessage::Kind::Request && !Dispatch(in.request))
          return RunOn(server_.impl_->waitingCalls, std::move(in.request));
        continue;
      }
      if (in.kind == IncomingMessage::Kind::BadRequest) {
        if (Answer(in.request, RpcResponse::Failure(in.problemCode, std::move(in.problem)))) continue;
        return;
      }
      if (server_.options_.loginThreads > 0 && server_.options_.isLoginCall && server_.options_.isLoginCall(in.request))
        return RunOn(server_.impl_->loginCalls, std::move(in.request));
      if (server_.options_.longThreads > 0 && server_.options_.isLongCall && server_.options_.isLongCall(in.request)) {
        auto parts = peer_.takesParts ? StartParts(in.request.msgid) : nullptr;
        return RunOn(server_.impl_->longCalls, std::move(in.request), std::move(parts));
      }
      auto response = Dispatch(in.request);
      if (!response) return RunOn(server_.impl_->waitingCalls, std::move(in.request));
      if (!Answer(in.request, std::move(*response))) return;
    }
  }

  // Runs the call on a thread of the long or the waiting calls; its answer is written back on this
  // connection's loop, which then goes on with the next message. With `parts` the call may send
  // its answer in parts meanwhile.
  void RunOn(asio::io_context& threads, RpcRequest request, std::shared_ptr<AnswerParts> parts = nullptr) {
    asio::post(threads,
               [self = shared_from_this(), request = std::move(request), parts = std::move(parts)]() mutable {
                 self->peer_.parts = parts.get();
                 auto response = self->Dispatch(request);
                 self->peer_.parts = nullptr;
                 if (!response) response = RpcResponse::Failure(kErrInternal, "Erro interno no servidor de aplicação.");
                 if (request.notification) return self->Resume();
                 asio::post(self->socket_.get_executor(),
                            [self, request = std::move(request), response = std::move(*response)]() mutable {
                              if (self->AnswerAfterParts(request, std::move(response))) self->Process();
                            });
               });
  }

  void Resume() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->Process(); });
  }

  // Error 7, in place of the answer to `request`.
  RpcResponse TooLarge(const RpcRequest& request) const {
    return RpcResponse::TooLarge(request.method, server_.options_.maxAnswer);
  }

  // The parts of the long call about to run; the call's thread hands them to this loop.
  std::shared_ptr<AnswerParts> StartParts(std::uint32_t msgid) {
    parts_ = std::make_shared<AnswerParts>(
        msgid, server_.options_.maxAnswer,
        [weak = weak_from_this(), executor = socket_.get_executor()](AnswerParts::Frame frame) {
          asio::post(executor, [weak, frame = std::move(frame)]() mutable {
            if (auto self = weak.lock()) self->WritePart(std::move(frame));
          });
        });
    return parts_;
  }

  void WritePart(AnswerParts::Frame frame) {
    unsentParts_.push_back(std::move(frame));
    if (unsentParts_.size() == 1) WriteFirstPart();
  }

  // Each part has the send deadline to go out; the answer waits until every part went.
  void WriteFirstPart() {
    CloseAt(Clock::now() + server_.options_.limits.sendDeadline);
    const AnswerParts::Frame& frame = unsentParts_.front();
    const std::array buffers{asio::buffer(frame.head), asio::buffer(frame.body)};
    asio::async_write(socket_, buffers, [self = shared_from_this()](asio::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->unsentParts_.pop_front();
      self->parts_->Written();
      if (!self->unsentParts_.empty()) return self->WriteFirstPart();
      self->NoDeadline();
      if (auto pending = std::exchange(self->answerAfterParts_, std::nullopt))
        if (self->AnswerAfterParts(pending->first, std::move(pending->second))) self->Process();
    });
  }

  // A long call's answer, once its parts went; a part over the answer limit makes it error 7.
  // True when it went out at once, as Answer.
  bool AnswerAfterParts(const RpcRequest& request, RpcResponse response) {
    if (parts_ && parts_->Oversized()) response = TooLarge(request);
    if (!unsentParts_.empty()) {
      answerAfterParts_.emplace(request, std::move(response));
      return false;
    }
    parts_.reset();
    return Answer(request, std::move(response));
  }

  // Writes the answer to the request. True when it went out at once (the caller goes on with the
  // next message); else the write's completion goes on.
  bool Answer(const RpcRequest& request, RpcResponse response) {
    response.msgid = request.msgid;
    // A refusal may have quoted a peer's bytes that are no text: a strict client could not read it.
    if (response.error && !db::utf8::IsValid(response.error->message))
      response.error->message = db::utf8::Repaired(response.error->message);
    EncodeResponse(response, output_);
    if (output_.size() > server_.options_.maxAnswer) {
      auto tooLarge = TooLarge(request);
      tooLarge.msgid = request.msgid;
      EncodeResponse(tooLarge, output_);
    }
    // A plain answer mostly fits the socket's buffer: written here, it needs no trip through the loop.
    std::size_t sent = 0;
    if (!socket_.Secure()) {
      asio::error_code ec;
      sent = socket_.Socket().write_some(asio::buffer(output_), ec);
      if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
        Close();
        return false;
      }
    }
    if (sent == output_.size()) {
      db::EmptyForReuse(output_);  // a large answer's memory goes with it
      return true;
    }
    CloseAt(Clock::now() + server_.options_.limits.sendDeadline);
    asio::async_write(socket_, asio::buffer(output_.data() + sent, output_.size() - sent),
                      [self = shared_from_this()](asio::error_code ec, std::size_t) {
                        if (ec) return self->Close();
                        db::EmptyForReuse(self->output_);
                        self->NoDeadline();
                        self->Process();
                      });
    return false;
  }

  // The handler's answer; nothing when the call must wait and is on a loop, from where it goes to a
  // waiting thread.
  std::optional<RpcResponse> Dispatch(const RpcRequest& request) {
    auto response = Call(request);
    FollowStanding();
    return response;
  }

  // The handler's answer, its exceptions made answers.
  std::optional<RpcResponse> Call(const RpcRequest& request) {
    try {
      return server_.handler_(request, tWorker, peer_);
    } catch (const ECallMustWait&) {
      if (server_.options_.waitingThreads > 0 && tWorker >= 0 &&
          tWorker < static_cast<int>(server_.impl_->loops.size()))
        return std::nullopt;
      return RpcResponse::Failure(kErrInternal, "Erro interno no servidor de aplicação.");
    } catch (const std::exception& e) {
      return RpcResponse::Failure(kErrInternal, std::string("Erro interno no servidor de aplicação: ") + e.what());
    } catch (...) {
      return RpcResponse::Failure(kErrInternal, "Erro interno no servidor de aplicação.");
    }
  }

  Transport socket_;
  RpcServer& server_;
  MessageFramer framer_;
  std::array<char, 64 * 1024> readBuffer_;
  std::string output_;
  std::shared_ptr<AnswerParts> parts_;  // of the long call running or answering, when in parts
  std::deque<AnswerParts::Frame> unsentParts_;
  std::optional<std::pair<RpcRequest, RpcResponse>> answerAfterParts_;
  RpcPeer peer_;
  asio::steady_timer timer_;
  Clock::time_point deadline_ = kNever;  // when the connection is closed, unless moved
  Clock::time_point armed_ = kNever;     // when the timer rings; never earlier than needed
  std::optional<Clock::time_point> messageBegan_;
  std::shared_ptr<Connections> connections_;
  std::string address_;
  bool stranger_;                     // counted among the strangers: the handler has not accepted the peer
  std::size_t strangerMessages_ = 0;  // requests read while a stranger
  bool overCaps_ = false;             // a stranger again, over the strangers' caps
};

RpcServer::RpcServer(RpcServerOptions options, RpcHandler handler)
    : options_(std::move(options)),
      handler_([h = std::move(handler)](const RpcRequest& r, int worker, RpcPeer&) { return h(r, worker); }) {}

RpcServer::RpcServer(RpcServerOptions options, RpcPeerHandler handler)
    : options_(std::move(options)), handler_(std::move(handler)) {}

RpcServer::~RpcServer() { Stop(); }

void RpcServer::Start() {
  if (running_) return;
  const int n = options_.threads > 0 ? options_.threads : 1;
  impl_ = std::make_unique<Impl>(n);
  const std::string where = options_.address + ":" + std::to_string(options_.port);
  asio::error_code ec;
  const auto address = asio::ip::make_address(options_.address, ec);
  if (ec) throw ENetError("Endereço inválido para o servidor de aplicação: \"" + options_.address + "\".");
  try {
    CheckListening(address, options_.tls, options_.insecure);
    if (!options_.tls.IsEmpty()) impl_->tls = ServerTlsContext(options_.tls);
  } catch (...) {
    impl_.reset();
    throw;
  }
  const tcp::endpoint endpoint(address, options_.port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    impl_.reset();
    throw ENetError("Não foi possível escutar em " + where + " (" + ec.message() + ").");
  }
  port_ = acceptor.local_endpoint().port();
  Accept();
  running_ = true;
  const auto serve = [](int worker, asio::io_context& io, int niceness = 0) {
    return [worker, &io, niceness] {
      tWorker = worker;
      if (niceness != 0) YieldToLoops(niceness);
      for (;;) {
        try {
          io.run();
          return;
        } catch (...) {
          // A handler failed outside any call (e.g. out of memory): its connection is dropped
          // with it, and this thread goes back to serving the others.
        }
      }
    };
  };
  for (int i = 0; i < n; ++i) threads_.emplace_back(serve(i, impl_->loops[static_cast<std::size_t>(i)]->io));
  for (int i = 0; i < options_.longThreads; ++i)
    threads_.emplace_back(serve(n + i, impl_->longCalls, kLongCallNiceness));
  for (int i = 0; i < options_.waitingThreads; ++i)
    threads_.emplace_back(serve(n + options_.longThreads + i, impl_->waitingCalls));
  for (int i = 0; i < options_.loginThreads; ++i)
    threads_.emplace_back(serve(n + options_.longThreads + options_.waitingThreads + i, impl_->loginCalls));
  threads_.emplace_back(serve(-1, impl_->accepting.io));
}

void RpcServer::Accept() {
  impl_->acceptor.async_accept([this](asio::error_code ec, tcp::socket accepted) {
    if (ec == asio::error::operation_aborted || !impl_->acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors and the like: try again shortly instead of spinning.
      impl_->retry.expires_after(std::chrono::milliseconds(100));
      impl_->retry.async_wait([this](asio::error_code e) {
        if (!e) Accept();
      });
      return;
    }
    // The connection moves to the loop that will serve it for its life.
    asio::error_code ignored;
    const auto protocol = accepted.local_endpoint(ignored).protocol();
    tcp::socket socket(impl_->NextLoop(), protocol, accepted.release(ignored));
    const auto peer = socket.remote_endpoint(ignored);
    std::string address = peer.address().to_string();
    if (!impl_->connections->Take(address, options_.limits)) {
      Refuse(socket, impl_->tls != nullptr);
      return Accept();
    }
    socket.set_option(tcp::no_delay(true), ignored);
    auto session =
        std::make_shared<Session>(std::move(socket), impl_->tls.get(), *this, impl_->connections, std::move(address));
    {
      std::lock_guard lock(impl_->mutex);
      std::erase_if(impl_->sessions, [](const auto& w) { return w.expired(); });
      impl_->sessions.push_back(session);
    }
    session->Start();
    Accept();
  });
}

void RpcServer::Stop() noexcept {
  if (!running_) return;
  running_ = false;
  impl_->accepting.io.stop();
  for (auto& loop : impl_->loops) loop->io.stop();
  impl_->longCalls.stop();
  impl_->waitingCalls.stop();
  impl_->loginCalls.stop();
  // The loops and the acceptor end first; closing the connections then also ends a long call that
  // waits to hand its connection a part, so the long and waiting call threads end too.
  const std::size_t loops = impl_->loops.size();
  for (std::size_t i = 0; i < threads_.size(); ++i)
    if (i < loops || i + 1 == threads_.size()) threads_[i].join();
  // No loop runs now, so the sockets can be closed from here; the other calls never touch them.
  asio::error_code ignored;
  impl_->acceptor.close(ignored);
  for (auto& w : impl_->sessions)
    if (auto s = w.lock()) s->Close();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
  impl_.reset();  // drops the handlers still queued and with them the sessions
}

}  // namespace net
