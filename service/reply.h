#pragma once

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
  bool changed = false;  // the store changed: the data file is to be written
  std::string allow;     // for 405: the methods the path takes, as the Allow header lists them
};

// {"error":"<message>"} with the status.
Reply errorReply(int status, std::string_view message);
// 404 {"error":"not found"}: the answer to an unknown TID or path.
Reply notFound();
// 200 {"tid":"<tid>","deleted":true}, the store changed.
Reply deleted(std::string_view tid);

// The element with the TID, written by `append(body, element)`; 404 when there is none.
template <class T, class Append>
Reply oneByTid(std::vector<T>& items, std::string_view tid, Append append) {
  const T* item = findByTid(items, tid);
  if (item == nullptr) return notFound();
  Reply reply;
  append(reply.body, *item);
  return reply;
}

// Removes the element with the TID; 404 when there is none.
template <class T>
Reply deleteByTid(std::vector<T>& items, std::string_view tid) {
  return eraseByTid(items, tid) ? deleted(tid) : notFound();
}

// What a handler works on: the store (locked for it), the time of the request, and the request.
struct Call {
  Store& store;
  std::string_view now;         // formatUtc of the request's arrival
  std::string_view tid;         // the path's TID, or url for the public webhook address
  const RequestTarget& target;  // for query parameters
  std::string_view body;
};

using Handler = Reply (*)(const Call& call);

}  // namespace skelmar::service
