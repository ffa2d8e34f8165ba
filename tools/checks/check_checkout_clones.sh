#!/usr/bin/env bash
# The copy the package check makes of the checkout (vcc_clone_commit), in every checkout that
# actions/checkout makes (a branch or a tag, at depth 1 or with all history, the tag annotated or
# lightweight) and in a git clone --depth 1; then the whole package check in the depth-1 checkouts
# of a tag push and of a branch push, the tag's naming its zip plainly.
# Usage: check_checkout_clones.sh SOURCE_DIR VERSION WORK_DIR
set -u
src=$1 version=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=SCRIPTDIR/../../scripts/common.sh
source "$src/scripts/common.sh"
failed=0
bad() {
    echo "FAIL: $*" >&2
    failed=1
}

# This commit as the project's remote holds it, with a branch and the release's tag on it: taken
# with the caller's git settings, which may be what trusts a checkout another user owns.
project=$work/project
vcc_clone_commit "$src" "$project" || { echo "FAIL: cannot copy the commit of $src" >&2; exit 1; }
head=$(git -C "$src" rev-parse HEAD)

# From here git reads this test's settings alone, and names every commit and tag the same.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$work/gitconfig
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.invalid
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.invalid
export GIT_AUTHOR_DATE="2026-01-01T00:00:00Z" GIT_COMMITTER_DATE="2026-01-01T00:00:00Z"
: >"$GIT_CONFIG_GLOBAL"
git -C "$project" tag | xargs -r git -C "$project" tag -d >/dev/null
git -C "$project" tag -a "v$version" -m "VehicleColorCycle $version" "$head"
git -C "$project" branch -f main "$head"

# A small remote with history: three commits on main, an older release's tag on the first, a
# branch at the second, and the release's tag on the last, annotated or lightweight.
remote() {
    local dir=$1 kind=$2 n
    git init -q -b main "$dir" || return
    for n in 1 2 3; do
        echo "$n" >"$dir/file"
        git -C "$dir" add file && git -C "$dir" commit -q -m "commit $n" || return
        case $n in
            1) git -C "$dir" tag -a v0.9.0 -m "an older release" ;;
            2) git -C "$dir" branch other ;;
        esac || return
    done
    if [ "$kind" = annotated ]; then
        git -C "$dir" tag -a "v$version" -m "VehicleColorCycle $version"
    else
        git -C "$dir" tag "v$version"
    fi
}

# A workspace folder as a container job has it: made by the runner's user (uid 1001) where this
# runs as root, and trusted, as actions/checkout and the workflow's first step trust it.
workspace() {
    mkdir -p "$1" || return
    if [ "$(id -u)" = 0 ]; then chown 1001:1001 "$1" || return; fi
    git config --global --add safe.directory "$1"
}

# Clones CHECKOUT into CLONE: the checkout must be at COMMIT, with COMMITS commits of history and
# WANT_TAGS on the commit (the release's tag, of TAG_KIND, or none), and the clone the same; KIND
# names the case.
check_clone() {
    local kind=$1 checkout=$2 commit=$3 commits=$4 want_tags=$5 tag_kind=$6 clone=$7 log want
    log=$work/$(basename "$clone").clone.log
    [ "$(git -C "$checkout" tag --points-at HEAD | tr '\n' ' ')" = "${want_tags:+$want_tags }" ] \
        || bad "$kind: the checkout has the tags [$(git -C "$checkout" tag --points-at HEAD | tr '\n' ' ')] on its commit, expected [$want_tags]"
    if ! vcc_clone_commit "$checkout" "$clone" >"$log" 2>&1; then
        bad "$kind: the clone failed: $(cat "$log")"
        return
    fi
    [ ! -s "$log" ] || bad "$kind: the clone said: $(cat "$log")"
    [ "$(git -C "$clone" rev-parse HEAD)" = "$commit" ] || bad "$kind: the clone is not at $commit"
    [ "$(git -C "$clone" log -1 --format=%s 2>&1)" = "commit 3" ] || bad "$kind: git log -1 fails in the clone"
    [ "$(git -C "$clone" rev-list --count HEAD 2>&1)" = "$commits" ] \
        || bad "$kind: the clone's history is not the checkout's $commits commits"
    [ "$(git -C "$clone" tag | tr '\n' ' ')" = "${want_tags:+$want_tags }" ] \
        || bad "$kind: the clone has the tags [$(git -C "$clone" tag | tr '\n' ' ')], expected [$want_tags]"
    if [ -n "$want_tags" ]; then
        want=tag
        [ "$tag_kind" = annotated ] || want=commit
        [ "$(git -C "$clone" cat-file -t "refs/tags/v$version")" = "$want" ] \
            || bad "$kind: the clone's tag v$version is not $tag_kind"
    fi
    git -C "$clone" fsck --no-progress >/dev/null 2>&1 || bad "$kind: git fsck fails in the clone"
    [ -z "$(git -C "$clone" status --porcelain)" ] || bad "$kind: the clone's work tree differs from the commit"
}

# Each checkout that actions/checkout makes: the ref, at depth 1 or 0 (all history), the tag of
# either kind. A depth-1 branch checkout holds no tag; every other holds the release's tag on the
# commit. Then a developer's git clone --depth 1, which brings the tag of the commit along.
for tag_kind in annotated lightweight; do
    origin=$work/remote-$tag_kind
    remote "$origin" "$tag_kind" || { echo "FAIL: cannot make the remote $origin" >&2; exit 1; }
    commit=$(git -C "$origin" rev-parse main)
    for ref in refs/heads/main "refs/tags/v$version"; do
        for depth in 1 0; do
            kind="$ref at depth $depth, the tag $tag_kind"
            name=$tag_kind-${ref##*/}-depth$depth
            checkout=$work/checkouts/$name/VehicleColorCycle
            workspace "$checkout" || { bad "$kind: cannot make the workspace"; continue; }
            if ! vcc_actions_checkout "$checkout" "file://$origin" "$ref" "$commit" "$depth" \
                >"$work/$name.checkout.log" 2>&1; then
                bad "$kind: actions/checkout's commands failed: $(cat "$work/$name.checkout.log")"
                continue
            fi
            # The checkout is the one the action makes, or this case tests nothing.
            [ "$(git -C "$checkout" rev-parse HEAD)" = "$commit" ] || bad "$kind: the checkout is not at $commit"
            if [ "$depth" = 1 ]; then
                [ "$(git -C "$checkout" rev-parse --is-shallow-repository)" = true ] || bad "$kind: the checkout is not shallow"
            fi
            if [ "$depth" = 1 ] && [ "$ref" = refs/heads/main ]; then
                check_clone "$kind" "$checkout" "$commit" 1 "" "$tag_kind" "$work/clones/$name"
            elif [ "$depth" = 1 ]; then
                check_clone "$kind" "$checkout" "$commit" 1 "v$version" "$tag_kind" "$work/clones/$name"
            else
                check_clone "$kind" "$checkout" "$commit" 3 "v$version" "$tag_kind" "$work/clones/$name"
            fi
        done
    done
    checkout=$work/checkouts/$tag_kind-clone-depth1
    if git clone -q --depth 1 "file://$origin" "$checkout" 2>"$work/$tag_kind-clone.log"; then
        check_clone "git clone --depth 1, the tag $tag_kind" "$checkout" "$commit" 1 "v$version" "$tag_kind" \
            "$work/clones/$tag_kind-clone-depth1"
    else
        bad "git clone --depth 1 of $origin failed: $(cat "$work/$tag_kind-clone.log")"
    fi
done

# The whole package check in this commit's depth-1 checkouts: a tag push's, whose zip has the
# release's plain name, and a branch push's, whose zip names the commit.
for ref in "refs/tags/v$version" refs/heads/main; do
    checkout=$work/project-${ref##*/}/VehicleColorCycle
    workspace "$checkout" || { bad "cannot make the workspace for $ref"; continue; }
    if ! vcc_actions_checkout "$checkout" "file://$project" "$ref" "$head" 1 >"$work/project-${ref##*/}.log" 2>&1; then
        bad "the checkout of $ref failed: $(cat "$work/project-${ref##*/}.log")"
        continue
    fi
    if [ "$ref" = refs/heads/main ]; then
        zip=VehicleColorCycle-$version+g${head:0:7}-win64.zip
    else
        zip=VehicleColorCycle-$version-win64.zip
    fi
    out=$("$checkout/scripts/check-package" 2>&1)
    status=$?
    if [ "$status" != 0 ]; then
        bad "scripts/check-package exits $status in the depth-1 checkout of $ref:"$'\n'"$out"
    elif ! grep -qxF "package check: $zip is reproducible (two clones, two folders, two times) and complete" <<<"$out"; then
        bad "scripts/check-package in the depth-1 checkout of $ref does not pack $zip:"$'\n'"$out"
    fi
done

[ "$failed" = 0 ] && echo "checkout clones: 8 kinds of actions/checkout's checkout and git clone --depth 1 cloned; the package check passed in a tag's and a branch's depth-1 checkout"
exit "$failed"
