#pragma once
// A job the print system took is not yet a job printed: the scheduler may
// abort it (its backend failed), hold it, keep it waiting in the queue of a
// stopped printer, or keep trying a printer that cannot be reached. After
// handing a job over, the program follows its state for a short while and
// tells what became of it; a job not settled by then is followed further on
// the event loop (for a bounded time), so that a later failure, hold or
// stop is told too.

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/model/print/print_types.h"
#include "platform/ui/printer/cups_client.h"

namespace km::platform {

enum class job_verdict {
  keep_following,   // pending, printing or its state not read: it may still fail
  printing,         // done: the print system says the job completed
  still_printing,   // when the longer time is up: printing on a printer that tells of no problem
  failed,           // aborted or cancelled by the print system
  waiting_stopped,  // waiting in the queue of a stopped printer
  held,             // held in the queue until someone releases it
  waiting_printer,  // when the time is up: still waiting its turn, or the printer telling of a problem
  state_unknown,    // when the time is up: the print system could not be asked about it
};

// Whether the printer tells of a problem with the job in hand: it gave a
// message while the job was in hand (the print system keeps only the last
// one and not how grave it was, so any message counts: the network
// backends tell of a printer they cannot reach by a message alone, with no
// state reason), or its queue gives a state reason of a warning or an error.
bool printer_tells_of_problem(const cups_job_status& status);
// The queue's state reasons that tell of a problem, joined by ", ".
QString problem_reasons(const cups_job_status& status);

// What a job's status says, `time_up` once the program has followed it for
// as long as it will before telling the user of a job that waits, and
// `printing_time_up` once it has followed it for as long as it will wait
// for a job the printer is printing without a word of a problem (a job is
// never told complete before the print system says it completed).
job_verdict judge_job(const cups_job_status& status, bool time_up, bool printing_time_up);

// How many times the time a waiting job is followed the program waits for a
// job the printer is printing: long enough for a printer to finish most
// reports, or to give up on one.
inline constexpr int printing_follow_factor = 4;

// Whether the job is over for the print system: completed, aborted,
// cancelled, or no longer known to it (nothing more can be learnt of it).
bool job_settled(const cups_job_status& status);

// The print_error that tells a verdict (kind none for printing), with the
// print system's own reason as its detail: the printer's own message
// first, its keywords only where it gave none.
print_error job_outcome(job_verdict verdict, const QString& printer, const cups_job_status& status);

// A job the user stopped waiting for before anything was told of it: how
// long it had been followed then, and the time a job is followed before it
// is told as waiting (printing_follow_factor times that before a job the
// printer is printing is told as still there).
struct untold_job {
  std::chrono::milliseconds followed{0};
  std::chrono::milliseconds follow_time{0};
};

// What following a job found: the outcome to tell now, and whether the job
// is over (else it may still fail later). When the user left the wait,
// nothing is to be told now (`untold` says where the following stood).
struct followed_job {
  print_error outcome;
  bool settled = true;
  std::optional<untold_job> untold;
};

// What the user sees while a job is followed before anything is told of
// it: a window with a way out. begin() puts it in front, taking the user's
// input for itself (no other window gets a key or a click while it waits);
// left() says whether the user took the way out; end() puts the way out
// away again.
class job_wait_view {
 public:
  virtual ~job_wait_view() = default;
  virtual void begin() = 0;
  virtual bool left() const = 0;
  virtual void end() = 0;
};

// The view the program shows while it follows a job (nullptr: none, and
// the user's input waits until the job is told).
void set_job_wait_view(job_wait_view* view);
job_wait_view* job_wait();

// Asks the print system about the job every `interval` until its verdict is
// known or `limit` has passed (for a job being printed without a problem,
// printing_follow_factor times `limit`), or the user leaves the wait view.
// Meanwhile windows keep painting; the user's input goes to the wait view
// when there is one, else it waits.
followed_job follow_job(cups_client& client, const QString& printer, int job_id,
                        std::chrono::milliseconds limit,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(200));

// Tells what later became of a job (job_failed, job_held or job_waiting,
// its reason as job_outcome gives it; of a job the user left untold, also
// its completion as kind none, or that it is still waiting or printing when
// its follow time is up), in the user's language.
using job_teller = std::function<void(const print_error&)>;

// How long a job is followed after it was told, at most: a job that is
// still not over by then is no longer asked about.
inline constexpr std::chrono::milliseconds longest_job_follow = std::chrono::minutes(30);

// Goes on following a job that was told (as `told`) and not settled: a
// timer on the event loop asks the print system (the client in use at each
// tick) every `interval` until the job is over or `limit` has passed on the
// program's clock. `tell` is called (under run_handler, as every event
// handler runs) when the job comes to be held or to wait in a stopped
// queue, each time it comes to that from another state, and once when it
// failed. Nothing waits for it. Without an event loop nothing is followed.
// A job the user left `untold` is judged as follow_job judges it (its time
// going on from where the wait stood) until its verdict comes, which is
// told whatever it is, completion included; then it is followed as one told.
void keep_following_job(const QString& printer, int job_id, print_error::kind told, job_teller tell,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(2000),
                        std::chrono::milliseconds limit = longest_job_follow,
                        std::optional<untold_job> untold = std::nullopt);

// The jobs still being followed.
int jobs_followed();

// Stops following every job (the program's state reset between tests).
void stop_following_jobs();

}  // namespace km::platform
