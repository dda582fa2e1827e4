#!/usr/bin/env python3
"""Counts the Wine server requests of two programs that clickwatch drove.

Reads the request log of a Wine server started with -d1 while
bench/windows/clickwatch.exe ran program A against program B, gives each
request to the process that made it, splits each program's requests into the
steps clickwatch took (start, each click, each box answered, the close) and
prints, per step, the requests of A and of B summed over all rounds but the
first, then the kinds of request that A made more or fewer of.

Usage: trips.py LOG A.exe B.exe
"""
import collections
import re
import sys

# What clickwatch does in each round, in order: each step runs from its own
# start (the process made, a click or a close sent) to the next one's.
STEPS = ['start', 'sale', 'sale answered', 'owner query', 'owner answered', 'takings',
         'cancellation', 'cancellation answered', 'question', 'question answered', 'close']
CLICK, CLOSE = '000000f5', '00000010'  # BM_CLICK, WM_CLOSE

request = re.compile(r'^([0-9a-f]{4}): ([a-z_]+)\( ?(.*)')
reply = re.compile(r'^([0-9a-f]{4}): ([a-z_]+)\(\) = \S+(.*)')


def image(arguments):
    found = re.search(r'imagepath=L"([^"]*)"', arguments)
    return found.group(1).replace('\\\\', '\\').split('\\')[-1] if found else '?'


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    log, a, b = sys.argv[1], sys.argv[2].split('/')[-1], sys.argv[3].split('/')[-1]
    process_of = {}   # thread -> process
    handles = {}      # (process, handle) -> process
    names = {}        # process -> image name
    pending = {}      # thread -> what its request waits to learn
    requests = []     # (thread, kind, arguments)
    with open(log, errors='replace') as lines:
        for line in lines:
            answered = reply.match(line)
            if answered:
                thread, kind, rest = answered.groups()
                if kind == 'init_first_thread':
                    ids = re.search(r'pid=([0-9a-f]+), tid=([0-9a-f]+)', rest)
                    if ids:
                        process_of[ids.group(2)] = ids.group(1)
                elif kind == 'new_process' and thread in pending:
                    ids = re.search(r'pid=([0-9a-f]+), handle=([0-9a-f]+)', rest)
                    name = pending.pop(thread)
                    if ids:
                        handles[(process_of.get(thread), ids.group(2))] = ids.group(1)
                        names[ids.group(1)] = name
                elif kind == 'new_thread' and thread in pending:
                    ids = re.search(r'tid=([0-9a-f]+)', rest)
                    process = pending.pop(thread)
                    if ids:
                        process_of[ids.group(1)] = (process_of.get(thread) if process == 'ffffffff'
                                                    else handles.get((process_of.get(thread), process)))
                continue
            asked = request.match(line)
            if asked:
                thread, kind, rest = asked.groups()
                if kind == 'new_process':
                    pending[thread] = image(rest)
                elif kind == 'new_thread':
                    pending[thread] = re.search(r'process=([0-9a-f]+)', rest).group(1)
                requests.append((thread, kind, rest))

    def program(thread):
        return names.get(process_of.get(thread))

    # The driver is the process that starts A.
    driver = next(process_of.get(t) for t, kind, rest in requests if kind == 'new_process' and image(rest) == a)
    starts = collections.defaultdict(list)  # program -> index of each step's first request
    for index, (thread, kind, rest) in enumerate(requests):
        if process_of.get(thread) != driver:
            continue
        if kind == 'new_process' and image(rest) in (a, b):
            starts[image(rest)].append(index)
        elif kind == 'send_message':
            sent = re.search(r'id=([0-9a-f]+),.*msg=([0-9a-f]+)', rest)
            if sent and sent.group(2) in (CLICK, CLOSE) and program(sent.group(1)) in (a, b):
                starts[program(sent.group(1))].append(index)

    counts = {}
    for name in (a, b):
        marks = starts[name] + [len(requests)]
        steps = [collections.Counter() for _ in STEPS]
        for step in range(len(marks) - 1):
            if step < len(STEPS):
                continue  # the first round reads the programs from disk
            for thread, kind, _ in requests[marks[step]:marks[step + 1]]:
                if program(thread) == name:
                    steps[step % len(STEPS)][kind] += 1
        counts[name] = steps
    rounds = (len(starts[a]) // len(STEPS)) - 1
    print(f'Wine server requests, sums of {rounds} rounds')
    print(f'{"step":24} {a:>18} {b:>22}  difference')
    for step, name in enumerate(STEPS):
        ca, cb = sum(counts[a][step].values()), sum(counts[b][step].values())
        print(f'{name:24} {ca:18} {cb:22}  {ca - cb:+10}')
        difference = counts[a][step].copy()
        difference.subtract(counts[b][step])
        kinds = sorted((k for k, v in difference.items() if v), key=lambda k: -abs(difference[k]))
        if kinds:
            print('    ' + ', '.join(f'{k} {difference[k]:+}' for k in kinds[:8]))


if __name__ == '__main__':
    main()
