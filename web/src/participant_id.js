// A participant ID as every part of yabane takes it (results/participant_id.h, whose rule the
// page's module applies to every line): the blanks a typed or pasted ID carries at its ends
// (spaces, tabs, no-break and ideographic spaces, a byte order mark) are no part of it, so "S1 "
// is S1 in the page's storage as in its lines.
export function participantIdOf(text) {
  return text.replace(/^[ \t\u00a0\u3000\ufeff]+|[ \t\u00a0\u3000\ufeff]+$/g, '');
}
