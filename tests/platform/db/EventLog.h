/*
 * Records which events a dataset fires and in what order. Attach installs one handler per event
 * slot, each appending its name to the shared vector, and Take hands over what has gathered so far
 * and starts afresh.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/db/TDataSet.h"

namespace db::testing {

// Records the dataset events in the order they fire, as their names.
struct EventLog {
  std::vector<std::string> events;

  // The handlers capture this, so the log must stay in place for as long as the dataset may fire.
  void Attach(TDataSet& ds) {
    auto rec = [this](const char* name) { return [this, name](TDataSet&) { events.push_back(name); }; };
    ds.BeforeInsert = rec("BeforeInsert");
    ds.OnNewRecord = rec("OnNewRecord");
    ds.AfterInsert = rec("AfterInsert");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");
    ds.AfterOpen = rec("AfterOpen");
    ds.AfterClose = rec("AfterClose");
  }
  std::vector<std::string> Take() {
    // A moved-from vector has an unspecified content, hence the clear.
    auto out = std::move(events);
    events.clear();
    return out;
  }
};

}  // namespace db::testing
