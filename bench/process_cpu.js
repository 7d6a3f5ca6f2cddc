// The benchmarks' measure of a browser's cost: the CPU time of a process and every process under
// it, from /proc.
'use strict';

const fs = require('fs');

const kTicksPerSecond = 100;  // the kernel's clock ticks in /proc/PID/stat
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The CPU time, in seconds, of the process `rootPid` and every process under it.
function treeCpu(rootPid) {
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    times.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / kTicksPerSecond);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length > 0) {
    const pid = todo.pop();
    total += times.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

module.exports = { treeCpu, sleep };
