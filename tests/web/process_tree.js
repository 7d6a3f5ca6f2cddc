// The processes under a process, from /proc: for ending what a browser left running, and for the
// benchmarks' measure of its cost.
'use strict';

const fs = require('fs');

const kTicksPerSecond = 100;  // the kernel's clock ticks in /proc/PID/stat

// Every process now running, by its id: its parent and its CPU time in seconds.
function processes() {
  const found = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    found.set(Number(entry), { parent: Number(fields[1]),
                               cpu: (Number(fields[11]) + Number(fields[12])) / kTicksPerSecond });
  }
  return found;
}

// The process `rootPid` and every process under it, with their CPU times.
function processTree(rootPid) {
  const all = processes();
  const children = new Map();
  for (const [pid, { parent }] of all) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = [];
  const todo = [rootPid];
  while (todo.length > 0) {
    const pid = todo.pop();
    if (all.has(pid)) tree.push({ pid, cpu: all.get(pid).cpu });
    todo.push(...(children.get(pid) || []));
  }
  return tree;
}

module.exports = { processTree };
