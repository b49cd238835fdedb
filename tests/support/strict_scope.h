// Sets the calling thread's strict mode for one scope; the mode it had comes
// back at its end.
#pragma once

#include "quorvel.h"

class strict_scope {
   public:
    explicit strict_scope(int on) : saved_(quorvel_get_strict_mode()) { quorvel_set_strict_mode(on); }
    ~strict_scope() { quorvel_set_strict_mode(saved_); }
    strict_scope(const strict_scope&) = delete;
    strict_scope& operator=(const strict_scope&) = delete;

   private:
    int saved_;
};
