#!/usr/bin/python3
"""The game's local online backend: a small HTTP front on 127.0.0.1 over a PostgreSQL database.

It speaks the part of the hosted service's interface that the game uses:
  /rest/v1/highscores  GET (select, filters, order, limit), POST (one row); PATCH and DELETE are
                       passed on too, so that the database's policies refuse them
  /auth/v1/authorize   a stand-in identity provider: sends the browser to redirect_to with
                       signed tokens of its own in the fragment
  /auth/v1/user        the user of an access token
  /auth/v1/token       a refresh-token grant

Every table statement runs under the role "anon" (the API key alone) or "authenticated" (a valid
access token), with the token's claims in request.jwt.claims, so the row-level-security policies
of sql/ decide what is allowed, not this front.

With --test-control it also records the requests it gets and takes scripted answer modes, for
the game's tests (paths under /__test/).
"""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import secrets
import subprocess
import sys
import threading
import time
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

import psycopg2
import psycopg2.pool
from psycopg2 import sql

TABLE = "highscores"
COLUMN = re.compile(r"^[a-z_][a-z0-9_]*$")
OPERATORS = {"eq": "=", "neq": "<>", "gt": ">", "gte": ">=", "lt": "<", "lte": "<="}
TOKEN_LIFETIME = 3600
MAX_BODY = 64 * 1024


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


def b64url_decode(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


class Tokens:
    """HS256 access tokens and opaque, rotating refresh tokens."""

    def __init__(self, secret):
        self.secret = secret
        self.refresh = {}  # refresh token -> user
        self.lock = threading.Lock()

    def access(self, user, lifetime=TOKEN_LIFETIME):
        header = b64url(json.dumps({"alg": "HS256", "typ": "JWT"}, separators=(",", ":")).encode())
        now = int(time.time())
        claims = {"sub": user["id"], "email": user["email"], "role": "authenticated", "aud": "authenticated",
                  "iat": now, "exp": now + lifetime, "session_id": secrets.token_hex(8)}
        payload = b64url(json.dumps(claims, separators=(",", ":")).encode())
        signature = hmac.new(self.secret, f"{header}.{payload}".encode(), hashlib.sha256).digest()
        return f"{header}.{payload}.{b64url(signature)}"

    def verify(self, token):
        """The claims of a valid, unexpired token; None otherwise."""
        try:
            header, payload, signature = token.split(".")
            expected = hmac.new(self.secret, f"{header}.{payload}".encode(), hashlib.sha256).digest()
            if not hmac.compare_digest(expected, b64url_decode(signature)):
                return None
            if json.loads(b64url_decode(header)).get("alg") != "HS256":
                return None
            claims = json.loads(b64url_decode(payload))
            if not isinstance(claims, dict) or claims.get("exp", 0) < time.time():
                return None
            return claims
        except (ValueError, TypeError, UnicodeDecodeError, json.JSONDecodeError):
            return None

    def new_refresh(self, user):
        token = secrets.token_urlsafe(24)
        with self.lock:
            self.refresh[token] = user
        return token

    def use_refresh(self, token):
        with self.lock:
            return self.refresh.pop(token, None)


class Backend:
    def __init__(self, args):
        self.args = args
        self.api_key = args.api_key
        self.tokens = Tokens(secrets.token_bytes(32))
        self.user = {"id": args.user_id, "email": args.user_email}
        self.pool = psycopg2.pool.ThreadedConnectionPool(1, 16, host=args.pg_host, port=args.pg_port,
                                                         dbname=args.pg_database, user=args.pg_user)
        self.test_control = args.test_control
        self.records = []
        self.modes = []
        self.lock = threading.Lock()

    def record(self, entry):
        if self.test_control:
            with self.lock:
                self.records.append(entry)

    def mode_for(self, route, target):
        with self.lock:
            for mode in self.modes:
                if mode.get("route") == route and mode.get("match", "") in target:
                    return mode
        return None

    def run_as(self, claims, statement, params, fetch):
        """Runs one statement in its own transaction under the role the claims name."""
        role = "authenticated" if claims.get("role") == "authenticated" else "anon"
        connection = self.pool.getconn()
        try:
            with connection:
                with connection.cursor() as cursor:
                    cursor.execute(sql.SQL("SET LOCAL ROLE {}").format(sql.Identifier(role)))
                    cursor.execute("SELECT set_config('request.jwt.claims', %s, true)", (json.dumps(claims),))
                    cursor.execute(statement, params)
                    return cursor.fetchone()[0] if fetch else cursor.rowcount
        finally:
            self.pool.putconn(connection)


def sql_error(error, claims):
    """A PostgREST-like error answer for a database error."""
    code = error.pgcode or ""
    status = 400
    if code == "42501":  # insufficient privilege, row-level security
        status = 403 if claims.get("role") == "authenticated" else 401
    body = {"code": code, "message": (error.diag.message_primary or "database error"), "details": None, "hint": None}
    return status, body


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "NebulockBackend/1"

    @property
    def backend(self):
        return self.server.backend

    def log_message(self, fmt, *args):  # queries and fragments may hold tokens: quiet unless asked
        if self.backend.args.verbose:
            sys.stderr.write("[backend] %s %s\n" % (self.command, urlsplit(self.path).path))

    # -- plumbing ---------------------------------------------------------------------------------

    def read_body(self):
        length = self.headers.get("Content-Length")
        if length is None:
            return b""
        try:
            length = int(length)
        except ValueError:
            return None
        if length < 0 or length > MAX_BODY:
            return None
        return self.rfile.read(length)

    def answer(self, status, body=b"", content_type="application/json", headers=()):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if body or status not in (204, 302):
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def handle_any(self):
        body = self.read_body()
        split = urlsplit(self.path)
        self.backend.record({
            "method": self.command,
            "target": self.path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": (body or b"").decode("utf-8", "replace"),
        })
        if body is None:
            return self.answer(413, {"message": "body too large or malformed length"})
        try:
            if split.path.startswith("/__test/") and self.backend.test_control:
                return self.test_route(split, body)
            if split.path == "/rest/v1/" + TABLE:
                return self.rest(split, body)
            if split.path == "/auth/v1/authorize" and self.command == "GET":
                return self.authorize(split)
            if split.path == "/auth/v1/user" and self.command == "GET":
                return self.scripted("user") or self.auth_user()
            if split.path == "/auth/v1/token" and self.command == "POST":
                return self.scripted("token") or self.auth_token(split, body)
            return self.answer(404, {"message": "not found"})
        except (BrokenPipeError, ConnectionResetError):
            return None

    do_GET = do_POST = do_PATCH = do_DELETE = do_PUT = handle_any

    def scripted(self, route):
        """Answers from a scripted mode of the route, when one is set; True when answered."""
        mode = self.backend.mode_for(route, self.path)
        if mode is None:
            return False
        kind = mode.get("mode")
        if kind == "slow":
            time.sleep(float(mode.get("delay", 8)))
            return False  # then the normal answer
        if kind == "html":
            self.answer(int(mode.get("status", 200)), "<html><body><h1>Service unavailable</h1></body></html>",
                        "text/html")
        elif kind == "object":
            self.answer(int(mode.get("status", 200)), {"message": "scripted error", "code": "PGRST000"})
        elif kind == "mixed":
            self.answer(200, [{"score": 5, "name": "Mixed", "game_type": "classic"}, "not a row", {"score": "x"}])
        elif kind == "drop":
            self.close_connection = True
            self.wfile.flush()
            self.connection.close()
        else:  # "raw": status and body as given
            self.answer(int(mode.get("status", 200)), mode.get("body", ""), mode.get("content_type", "application/json"))
        return True

    # -- the REST table ----------------------------------------------------------------------------

    def claims(self):
        """The request's claims, or None when it must be refused (answered already)."""
        if not hmac.compare_digest(self.headers.get("apikey", "").encode(), self.backend.api_key.encode()):
            self.answer(401, {"message": "Invalid API key"})
            return None
        authorization = self.headers.get("Authorization", "")
        bearer = authorization[7:] if authorization.startswith("Bearer ") else ""
        if bearer == "" or hmac.compare_digest(bearer.encode(), self.backend.api_key.encode()):
            return {"role": "anon"}
        claims = self.backend.tokens.verify(bearer)
        if claims is None:
            self.answer(401, {"code": "PGRST301", "message": "JWT invalid or expired"})
            return None
        return claims

    def filters(self, params):
        """WHERE clause parts and values from column=op.value parameters."""
        parts, values = [], []
        for key, value in params:
            if key in ("select", "order", "limit", "offset"):
                continue
            op, _, operand = value.partition(".")
            if not COLUMN.match(key) or op not in OPERATORS:
                raise ValueError("unsupported filter %s" % key)
            parts.append(sql.SQL("{} {} %s").format(sql.Identifier(key), sql.SQL(OPERATORS[op])))
            values.append(operand)
        return parts, values

    def rest(self, split, body):
        route = "rest-" + self.command.lower()
        mode = self.backend.mode_for(route, self.path)
        if mode is not None and mode.get("mode") != "error500":
            if self.scripted(route):
                return None
        claims = self.claims()
        if claims is None:
            return None
        params = parse_qsl(split.query, keep_blank_values=True)
        try:
            where, values = self.filters(params)
            where_sql = sql.SQL(" WHERE ") + sql.SQL(" AND ").join(where) if where else sql.SQL("")
            if self.command == "GET":
                return self.rest_select(claims, dict(params), where_sql, values, mode)
            if self.command == "POST":
                return self.rest_insert(claims, body)
            if self.command == "PATCH":
                row = json.loads(body or b"{}")
                if not isinstance(row, dict) or not row or not all(COLUMN.match(k) for k in row):
                    raise ValueError("bad row")
                assignments = sql.SQL(", ").join(sql.SQL("{} = %s").format(sql.Identifier(k)) for k in row)
                statement = sql.SQL("UPDATE {} SET ").format(sql.Identifier(TABLE)) + assignments + where_sql
                count = self.backend.run_as(claims, statement, list(row.values()) + values, False)
                return self.answer(204, headers=[("Content-Range", "*/%d" % count)])
            if self.command == "DELETE":
                statement = sql.SQL("DELETE FROM {}").format(sql.Identifier(TABLE)) + where_sql
                count = self.backend.run_as(claims, statement, values, False)
                return self.answer(204, headers=[("Content-Range", "*/%d" % count)])
            return self.answer(405, {"message": "method not allowed"})
        except (ValueError, json.JSONDecodeError) as error:
            return self.answer(400, {"message": str(error)})
        except psycopg2.Error as error:
            status, answer = sql_error(error, claims)
            return self.answer(status, answer)

    def rest_select(self, claims, params, where_sql, values, mode):
        select = params.get("select", "*")
        if select == "*":
            columns = sql.SQL("*")
        else:
            names = select.split(",")
            if not all(COLUMN.match(n) for n in names):
                raise ValueError("bad select")
            columns = sql.SQL(", ").join(sql.Identifier(n) for n in names)
        order_sql = sql.SQL("")
        if "order" in params:
            terms = []
            for term in params["order"].split(","):
                column, _, direction = term.partition(".")
                if not COLUMN.match(column) or direction not in ("", "asc", "desc"):
                    raise ValueError("bad order")
                terms.append(sql.SQL("{} {}").format(sql.Identifier(column),
                                                     sql.SQL("DESC" if direction == "desc" else "ASC")))
            order_sql = sql.SQL(" ORDER BY ") + sql.SQL(", ").join(terms)
        limit_sql = sql.SQL("")
        if "limit" in params:
            limit = int(params["limit"])
            if limit < 0 or limit > 1000:
                raise ValueError("bad limit")
            limit_sql = sql.SQL(" LIMIT {}").format(sql.Literal(limit))
        inner = (sql.SQL("SELECT ") + columns + sql.SQL(" FROM {}").format(sql.Identifier(TABLE)) + where_sql +
                 order_sql + limit_sql)
        statement = sql.SQL("SELECT coalesce(json_agg(t), '[]'::json) FROM (") + inner + sql.SQL(") t")
        rows = self.backend.run_as(claims, statement, values, True)
        status = 500 if mode is not None and mode.get("mode") == "error500" else 200
        return self.answer(status, rows)

    def rest_insert(self, claims, body):
        """One row per insert, as the game sends it: an object (or an array holding one)."""
        row = json.loads(body or b"null")
        if isinstance(row, list):
            if len(row) != 1:
                raise ValueError("one row per insert")
            row = row[0]
        if not isinstance(row, dict) or not row:
            raise ValueError("expected a row object")
        keys = sorted(row)
        if not all(COLUMN.match(k) for k in keys):
            raise ValueError("bad column name")
        statement = sql.SQL("INSERT INTO {} ({}) VALUES ({})").format(
            sql.Identifier(TABLE), sql.SQL(", ").join(sql.Identifier(k) for k in keys),
            sql.SQL(", ").join(sql.Placeholder() * len(keys)))
        self.backend.run_as(claims, statement, [row[k] for k in keys], False)
        return self.answer(201)

    # -- authentication ----------------------------------------------------------------------------

    def session(self, user):
        return {"access_token": self.backend.tokens.access(user), "token_type": "bearer",
                "expires_in": TOKEN_LIFETIME, "expires_at": int(time.time()) + TOKEN_LIFETIME,
                "refresh_token": self.backend.tokens.new_refresh(user), "user": dict(user)}

    def redirect_allowed(self, target):
        parts = urlsplit(target)
        if parts.scheme == "http" and parts.hostname in ("127.0.0.1", "localhost") and parts.port:
            return True  # the game's loopback listener
        site = self.backend.args.site_url
        return bool(site) and target.split("#")[0].split("?")[0] == site

    def authorize(self, split):
        if self.scripted("authorize"):
            return None
        params = dict(parse_qsl(split.query, keep_blank_values=True))
        redirect = params.get("redirect_to", "")
        if params.get("provider") not in self.backend.args.providers.split(",") or not self.redirect_allowed(redirect):
            return self.answer(400, {"error": "invalid_request", "error_description": "provider or redirect_to"})
        session = self.session(self.backend.user)
        fragment = "access_token=%s&expires_at=%d&expires_in=%d&refresh_token=%s&token_type=bearer" % (
            session["access_token"], session["expires_at"], session["expires_in"], session["refresh_token"])
        return self.answer(302, headers=[("Location", redirect + "#" + fragment), ("Cache-Control", "no-store")])

    def auth_user(self):
        if not hmac.compare_digest(self.headers.get("apikey", "").encode(), self.backend.api_key.encode()):
            return self.answer(401, {"message": "Invalid API key"})
        authorization = self.headers.get("Authorization", "")
        claims = self.backend.tokens.verify(authorization[7:]) if authorization.startswith("Bearer ") else None
        if claims is None:
            return self.answer(401, {"code": 401, "msg": "invalid JWT: unable to parse or verify signature"})
        return self.answer(200, {"id": claims["sub"], "aud": "authenticated", "role": "authenticated",
                                 "email": claims.get("email", "")})

    def auth_token(self, split, body):
        if not hmac.compare_digest(self.headers.get("apikey", "").encode(), self.backend.api_key.encode()):
            return self.answer(401, {"message": "Invalid API key"})
        form = dict(parse_qsl(split.query, keep_blank_values=True))
        if self.headers.get("Content-Type", "").startswith("application/json"):
            try:
                form.update({k: str(v) for k, v in json.loads(body or b"{}").items()})
            except (json.JSONDecodeError, AttributeError):
                return self.answer(400, {"error": "invalid_request"})
        else:
            form.update(parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
        user = self.backend.tokens.use_refresh(form.get("refresh_token", "")) \
            if form.get("grant_type") == "refresh_token" else None
        if user is None:
            return self.answer(400, {"error": "invalid_grant", "error_description": "Invalid Refresh Token"})
        return self.answer(200, self.session(user))

    # -- test control ------------------------------------------------------------------------------

    def test_route(self, split, body):
        backend = self.backend
        if split.path == "/__test/requests":
            with backend.lock:
                if self.command == "DELETE":
                    backend.records.clear()
                    return self.answer(204)
                records = [r for r in backend.records if not r["target"].startswith("/__test/")]
            return self.answer(200, records)
        if split.path == "/__test/page":
            # a page of this origin (not the listener's), for tests of cross-origin requests
            with backend.lock:
                if self.command == "POST":
                    backend.page = body
                    return self.answer(204)
                page = getattr(backend, "page", b"")
            return self.answer(200, page, "text/html; charset=utf-8")
        if split.path == "/__test/reset" and self.command == "POST":
            with backend.lock:
                backend.records.clear()
                backend.modes.clear()
            return self.answer(204)
        if split.path == "/__test/mode":
            with backend.lock:
                if self.command == "DELETE":
                    backend.modes.clear()
                    return self.answer(204)
                backend.modes.append(json.loads(body))
            return self.answer(204)
        if split.path == "/__test/session" and self.command == "POST":
            # a signed-in session without a browser: {"id", "email", "lifetime"} all optional
            request = json.loads(body or b"{}")
            user = {"id": request.get("id", backend.user["id"]), "email": request.get("email", backend.user["email"])}
            session = self.session(user)
            if "lifetime" in request:
                session["access_token"] = backend.tokens.access(user, int(request["lifetime"]))
            return self.answer(200, session)
        return self.answer(404, {"message": "not found"})


def watch_parent(args, server):
    """Ends the backend when the process that started it has gone (a killed test, say)."""
    while True:
        time.sleep(0.5)
        try:
            os.kill(args.parent_pid, 0)
        except ProcessLookupError:
            break
        except PermissionError:
            pass
    if args.data_dir:
        subprocess.run([os.path.join(os.path.dirname(os.path.abspath(__file__)), "backend.sh"), "stop", args.data_dir],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="TCP port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--api-key", default=os.environ.get("NEBULOCK_BACKEND_API_KEY", ""))
    parser.add_argument("--pg-host", required=True, help="PostgreSQL socket folder")
    parser.add_argument("--pg-port", default="5432")
    parser.add_argument("--pg-database", default="nebulock")
    parser.add_argument("--pg-user", default="nebulock")
    parser.add_argument("--user-id", default=str(uuid.uuid4()), help="the stand-in identity provider's user")
    parser.add_argument("--user-email", default="player@example.test")
    parser.add_argument("--providers", default="google")
    parser.add_argument("--site-url", default="", help="sign-in completion page allowed as redirect_to")
    parser.add_argument("--test-control", action="store_true", help="record requests, take scripted modes")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--parent-pid", type=int, default=0,
                        help="stop this front and the database (--data-dir) when that process is gone")
    parser.add_argument("--data-dir", help="the folder given to backend.sh")
    args = parser.parse_args()
    if not args.api_key:
        parser.error("an API key is needed (--api-key or NEBULOCK_BACKEND_API_KEY)")

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.backend = Backend(args)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as out:
            out.write("%d\n" % server.server_address[1])
        os.replace(args.port_file + ".tmp", args.port_file)
    if args.parent_pid:
        threading.Thread(target=watch_parent, args=(args, server), daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
