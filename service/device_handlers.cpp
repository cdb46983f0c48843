#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listDevices(const Call& call) {
  Reply reply;
  appendList(reply.body, call.store.devices, appendDevice);
  return reply;
}

Reply getDevice(const Call& call) {
  return oneByTid(call.store.devices, call.tid, appendDevice);
}

Reply deleteDevice(const Call& call) {
  return deleteByTid(call.store.devices, call.tid);
}

}  // namespace skelmar::service::handlers
