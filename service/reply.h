#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/request_target.h"
#include "service/store.h"

namespace skelmar::service {

// What a handler answers: a status and a JSON body.
struct Reply {
  int status = 200;
  std::string body;
  bool changed = false;  // the store changed: the transaction is to be committed
  std::string allow;     // for 405: the methods the path takes, as the Allow header lists them
};

// {"error":"<message>"} with the status.
Reply errorReply(int status, std::string_view message);
// 404 {"error":"not found"}: the answer to an unknown TID or path.
Reply notFound();
// 500 for data that cannot be read or written.
Reply storeFault(const Error& error);
// 200 {"tid":"<tid>","deleted":true}, the store changed.
Reply deleted(std::string_view tid);

// The elements as a JSON array, each written by `append(body, element)`.
template <class T, class Append>
Reply listReply(const Result<std::vector<T>>& items, Append append) {
  if (!items) return storeFault(items.error());
  Reply reply;
  reply.body += '[';
  for (std::size_t i = 0; i < items->size(); ++i) {
    if (i > 0) reply.body += ',';
    append(reply.body, (*items)[i]);
  }
  reply.body += ']';
  return reply;
}

// The element found, written by `append(body, element)`; 404 when there is none.
template <class T, class Append>
Reply oneReply(const Result<std::optional<T>>& found, Append append) {
  if (!found) return storeFault(found.error());
  if (!*found) return notFound();
  Reply reply;
  append(reply.body, **found);
  return reply;
}

// 201 with the element just stored, the store changed.
template <class T, class Append>
Reply createdReply(const Status& stored, const T& item, Append append) {
  if (!stored) return storeFault(stored.error());
  Reply reply{201, {}, true, {}};
  append(reply.body, item);
  return reply;
}

// Removes the row with the TID; 404 when there is none.
Reply deleteReply(Store& store, Table table, std::string_view tid);

// What a handler works on: the store (its transaction open), the time of the request, and the
// request.
struct Call {
  Store& store;
  std::string_view now;         // formatUtc of the request's arrival
  std::string_view tid;         // the path's TID, or url for the public webhook address
  const RequestTarget& target;  // for query parameters
  std::string_view body;
};

using Handler = Reply (*)(const Call& call);

}  // namespace skelmar::service
