// The login window on Windows: the system hides and shows the owned popup with its owner.
#include "login/razudi_login.h"

bool CRazudiLogin::OnSize(ui::Message&) { return false; }
