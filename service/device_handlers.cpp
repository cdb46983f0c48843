/*
 * Answers the device endpoints by pairing one store call with one shared reply builder, which
 * turns store failures into 500 and a missing row into 404.
 */
#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listDevices(const Call& call) {
  return listReply(call.store.devices(), appendDevice);
}

Reply getDevice(const Call& call) {
  return oneReply(call.store.device(call.tid), appendDevice);
}

Reply deleteDevice(const Call& call) {
  return deleteReply(call.store, Table::Devices, call.tid);
}

}  // namespace skelmar::service::handlers
