#ifndef RAVELTO_UPDATE_ANSWERVERIFICATION_H
#define RAVELTO_UPDATE_ANSWERVERIFICATION_H

#include <wx/string.h>

// Whether the service's answer to the request for `version` may be acted
// on. With no public key in the installed settings every answer may, as
// before answers were signed. Otherwise the answer's signature is fetched
// from beside it and must verify with one of the keys (AnswerSignature.h);
// a missing one fails like a forged one. The bytes verified are the body's
// UTF-8, which is what the check reads: the body as it came whenever it
// came as UTF-8, and a body that did not cannot verify.
bool IsAnswerAuthentic(const wxString& version, const wxString& body);

#endif
