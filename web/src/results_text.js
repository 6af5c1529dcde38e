// A results file's text as RFC 4180 reads it: records of cells, a quoted cell's quotes undone,
// the byte order mark left out, and a cell written guarded against a spreadsheet's formulas
// ("'=1+1") given back as it was, as yabane reads it.
function unguarded(cell) {
  return /^'+[=+\-@\t\r]/.test(cell) ? cell.slice(1) : cell;
}

export function csvRecords(text) {
  const records = [];
  let cells = [], cell = '', quoted = false;
  const body = text.replace(/^\uFEFF/, '');
  for (let i = 0; i < body.length; ++i) {
    const c = body[i];
    if (quoted) {
      if (c === '"' && body[i + 1] === '"') {
        cell += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c === '"' && cell === '') {
      quoted = true;
    } else if (c === ',') {
      cells.push(unguarded(cell));
      cell = '';
    } else if (c === '\r' && body[i + 1] === '\n') {
      cells.push(unguarded(cell));
      records.push(cells);
      cells = [];
      cell = '';
      ++i;
    } else {
      cell += c;
    }
  }
  return records;
}
