/*
 * Links the program to the CUPS scheduler through libcups: it lists destinations, submits a PDF
 * file as a job, and asks over IPP for the state of a job and of its queue. libcups_client
 * implements cups_client. job_status sends two IPP requests through ask_about_queue, and state_of
 * and text_of turn the raw enum and multi-valued attributes into cups_job_status fields. cups()
 * returns the services object's client when one is set, and otherwise one function-local
 * libcups_client.
 */
#include "platform/ui/printer/cups_client.h"

#include <cups/cups.h>

#include <QFile>
#include <QStringList>

#include "platform/services.h"

namespace km::platform {

namespace {

using job_state = cups_job_status::state;

// Any integer that is not one of the seven IPP job states becomes unknown.
job_state state_of(int ipp_state) {
  switch (ipp_state) {
    case IPP_JSTATE_PENDING:
      return job_state::pending;
    case IPP_JSTATE_HELD:
      return job_state::held;
    case IPP_JSTATE_PROCESSING:
      return job_state::processing;
    case IPP_JSTATE_STOPPED:
      return job_state::stopped;
    case IPP_JSTATE_CANCELED:
      return job_state::cancelled;
    case IPP_JSTATE_ABORTED:
      return job_state::aborted;
    case IPP_JSTATE_COMPLETED:
      return job_state::completed;
    default:
      return job_state::unknown;
  }
}

// IPP_TAG_ZERO matches the attribute whatever its value type. A missing attribute gives an empty
// string, values with no string are skipped, and the rest are joined, so values "a" and "b" give
// "a, b".
QString text_of(ipp_t* response, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
  if (!attribute) return {};
  QStringList values;
  for (int i = 0; i < ippGetCount(attribute); ++i)
    if (const char* value = ippGetString(attribute, i, nullptr)) values << QString::fromUtf8(value);
  return values.join(QStringLiteral(", "));
}

// An IPP request about the queue `printer` with the attributes asked for;
// the answer, or nullptr when the scheduler could not give one.
ipp_t* ask_about_queue(ipp_op_t operation, const QString& printer, int job_id,
                       const std::vector<const char*>& attributes) {
  ipp_t* request = ippNewRequest(operation);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", printer.toUtf8().constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  // A job_id of 0 (as job_status passes for the queue query) leaves out job-id, so the request is
  // about the queue itself.
  if (job_id > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(attributes.size()),
                nullptr, attributes.data());
  // cupsDoRequest frees the request itself, which is why only the response is ever deleted here.
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  // Status codes from bad-request upward are errors; such a response is freed and reported as no
  // answer, so callers only ever parse successful replies.
  if (response && ippGetStatusCode(response) >= IPP_STATUS_ERROR_BAD_REQUEST) {
    ippDelete(response);
    return nullptr;
  }
  return response;
}

// The system's CUPS: the scheduler the user's CUPS settings name (the local
// one unless CUPS_SERVER or client.conf says otherwise).
class libcups_client : public cups_client {
 public:
  std::vector<cups_queue> queues() override {
    cups_dest_t* dests = nullptr;
    // The array comes from libcups and must be released with cupsFreeDests, so names are copied
    // into QStrings before that.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<cups_queue> found;
    // An instance (a saved set of options, "queue/instance") is not a queue
    // of its own; when it is the default, its queue counts as the default.
    QString default_of_instance;
    for (int i = 0; i < count; ++i) {
      const cups_dest_t& dest = dests[i];
      const QString name = QString::fromUtf8(dest.name);
      if (dest.instance) {
        if (dest.is_default) default_of_instance = name;
        continue;
      }
      found.push_back({name, dest.is_default != 0});
    }
    cupsFreeDests(count, dests);
    // Done after the loop so the result does not depend on whether the instance comes before or
    // after its queue: "Office" plus a default "Office/draft" gives one queue "Office" marked
    // default.
    for (cups_queue& queue : found)
      if (queue.name == default_of_instance) queue.is_default = true;
    return found;
  }

  cups_submission submit(const QString& printer, const QString& pdf_path, const QString& title,
                         const std::vector<cups_option>& options) override {
    int option_count = 0;
    cups_option_t* cups_options = nullptr;
    // cupsAddOption may reallocate the array and returns the new count, so the count has to be fed
    // back into each call.
    for (const auto& [name, value] : options)
      option_count =
          cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), option_count, &cups_options);
    // The path goes through the local file-name encoding while the other strings are sent as
    // UTF-8.
    const int job_id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(),
                                      QFile::encodeName(pdf_path).constData(), title.toUtf8().constData(),
                                      option_count, cups_options);
    // Read straight after the print call so the status belongs to that call.
    const ipp_status_t status = cupsLastError();
    cupsFreeOptions(option_count, cups_options);

    cups_submission answer;
    // A job counts as accepted only with a positive id and a non-error status; otherwise job_id
    // stays 0 and refusal carries the reason.
    if (job_id > 0 && status < IPP_STATUS_ERROR_BAD_REQUEST) {
      answer.job_id = job_id;
      return answer;
    }
    const char* reason = cupsLastErrorString();
    // Falls back to the generic text for the status code when libcups gave no message or an empty
    // one.
    answer.refusal = QString::fromUtf8(reason && *reason ? reason : ippErrorString(status));
    return answer;
  }

  cups_job_status job_status(const QString& printer, int job_id) override {
    cups_job_status status;
    // Each request can fail on its own; whatever it would have filled keeps its default (unknown
    // state, empty text, queue not stopped).
    if (ipp_t* job = ask_about_queue(IPP_OP_GET_JOB_ATTRIBUTES, printer, job_id,
                                     {"job-state", "job-state-reasons", "job-printer-state-message"})) {
      if (ipp_attribute_t* state = ippFindAttribute(job, "job-state", IPP_TAG_ENUM))
        status.job_state = state_of(ippGetInteger(state, 0));
      status.reasons = text_of(job, "job-state-reasons");
      status.printer_message = text_of(job, "job-printer-state-message");
      ippDelete(job);
    }
    if (ipp_t* queue = ask_about_queue(IPP_OP_GET_PRINTER_ATTRIBUTES, printer, 0,
                                       {"printer-state", "printer-state-message", "printer-state-reasons"})) {
      if (ipp_attribute_t* state = ippFindAttribute(queue, "printer-state", IPP_TAG_ENUM))
        status.queue_stopped = ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
      status.queue_message = text_of(queue, "printer-state-message");
      status.queue_reasons = text_of(queue, "printer-state-reasons");
      ippDelete(queue);
    }
    return status;
  }
};

}  // namespace

cups_client& cups() {
  // The libcups client is built on the first call whatever services().cups holds; the replacement
  // is checked on every call, so one set later still takes effect.
  static libcups_client system;
  cups_client* replacement = services().cups;
  return replacement ? *replacement : system;
}

}  // namespace km::platform
