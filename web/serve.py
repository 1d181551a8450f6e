"""Serves a folder on 127.0.0.1 only (scripts/serve-web, scripts/test-web).

    python3 web/serve.py FOLDER PORT [--port-file FILE] [--log FILE]

PORT 0 takes a free port. Once listening it prints "serving http://127.0.0.1:N/"
and, with --port-file, writes N there, so a caller never guesses a port that
another program holds. Requests are logged to --log (else not at all).
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    log_file = None

    def end_headers(self):
        # A test or a phone always sees the newest build, never a cached one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if Handler.log_file:
            Handler.log_file.write("%s %s\n" % (self.log_date_time_string(), format % args))
            Handler.log_file.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("port", type=int)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    args = parser.parse_args()
    if not 0 <= args.port <= 65535:
        sys.exit("serve: the port must be between 0 and 65535")
    if not os.path.isdir(args.folder):
        sys.exit("serve: no folder " + args.folder)
    if args.log:
        Handler.log_file = open(args.log, "a", encoding="utf-8")
    handler = functools.partial(Handler, directory=args.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as e:
        sys.exit("serve: cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror))
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w", encoding="utf-8") as f:
            f.write("%d\n" % port)
        os.replace(args.port_file + ".tmp", args.port_file)
    print("serving http://127.0.0.1:%d/" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
