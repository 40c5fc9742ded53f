// Linux: the login page's load, started in a web view of its own before any window exists, and
// handed to the first browser site made.
#pragma once

#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace early_load {

struct Handed {
  WebKitWebView* view = nullptr;  // a reference of the taker's own
  std::string uri;                // the address the load was started with
  bool committed = false;         // a document of it has been committed
  bool finished = false;          // its top document completed
  bool failed = false;            // the load ended without a document
  // Navigation decisions made after the first one, held for the taker to answer (referenced).
  std::vector<WebKitPolicyDecision*> held;
};

// Starts loading `uri` in a new view of the shared context (once per process).
void Start(const std::string& uri);
// Hands over the load under way, once: false when there is none.
bool Take(Handed& out);
// Gives up a handed load: its held navigations are refused and its reference dropped.
void Drop(Handed& handed);

}  // namespace early_load
