// The benchmarks' measure of a browser's cost: the CPU time of a process and every process under
// it.
'use strict';

const { processTree } = require('../tests/web/process_tree');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The CPU time, in seconds, of the process `rootPid` and every process under it.
function treeCpu(rootPid) {
  return processTree(rootPid).reduce((total, process) => total + process.cpu, 0);
}

module.exports = { treeCpu, sleep };
