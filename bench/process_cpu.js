// The benchmarks' measure of a browser's cost: the CPU time of a process and every process under
// it, and the count of the page's copies that the cost is set against.
'use strict';

const { processTree } = require('../tests/web/process_tree');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The CPU time, in seconds, of the process `rootPid` and every process under it.
function treeCpu(rootPid) {
  return processTree(rootPid).reduce((total, process) => total + process.cpu, 0);
}

// Counts the page's copies from now on: a copy is one turn of the page's work that puts rows on
// a canvas, however many runs of rows it puts.
// Run in the page: its own source is all it takes with it.
function countCopies() {
  window.copies = 0;
  let counted = false;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (!counted) {
      counted = true;
      ++window.copies;
      queueMicrotask(() => { counted = false; });
    }
    return put.apply(this, args);
  };
}

module.exports = { treeCpu, sleep, countCopies };
